#pragma once
// Runs a scene's straightforward reference and its shipped code side by side
// from the same start and compares, after every frame, the three cube arrays
// and the scene's fields byte for byte. The shipped code runs once per vector
// path the machine offers (render/simd_level.h), every frame, each from the
// state the reference started that frame from.
//
// The cube arrays are global, so each run takes its turn on them: the
// reference first, then every path after the arrays are put back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "render/cube_arrays.h"
#include "render/random_range.h"
#include "render/simd_level.h"
#include "scene_script.h"

// A copy of the three cube arrays.
struct ArraysSnapshot {
    std::vector<float> positions, colours, sizes;

    ArraysSnapshot()
        : positions(std::begin(CubePositions), std::end(CubePositions)),
          colours(std::begin(CubeColors), std::end(CubeColors)),
          sizes(std::begin(CubeSizes), std::end(CubeSizes)) {}

    void Take() {
        std::memcpy(positions.data(), CubePositions, sizeof CubePositions);
        std::memcpy(colours.data(), CubeColors, sizeof CubeColors);
        std::memcpy(sizes.data(), CubeSizes, sizeof CubeSizes);
    }
    void Restore() const {
        std::memcpy(CubePositions, positions.data(), sizeof CubePositions);
        std::memcpy(CubeColors, colours.data(), sizeof CubeColors);
        std::memcpy(CubeSizes, sizes.data(), sizeof CubeSizes);
    }
};

// Where the arrays differ from the snapshot, or "" when every byte is the same.
std::string FirstArrayDifference(const ArraysSnapshot& expected);

// The scene fields to compare, as byte ranges of a scene object.
struct FieldBytes {
    const char* name;
    const void* data;
    std::size_t size;
};

// What a differential run varies beyond the frames of the script.
struct RunOptions {
    int frames = 1300;
    // dt of frame f; the script's 1/60 when empty.
    std::function<float(int)> frameSeconds;
    // Called before frame f with the arrays as the frame starts; may change
    // them (both sides see the change). Returns true when it did.
    std::function<bool(int)> disturb;
};

std::vector<SimdLevel> LevelsToTest();

template <class Shipped, class Reference>
class DifferentialRun {
public:
    using Fields = std::function<std::vector<FieldBytes>(const Shipped&)>;

    DifferentialRun(SceneScript script, Fields fields, std::function<void()> prepare = {})
        : script(std::move(script)), fields(std::move(fields)), prepare(std::move(prepare)) {}

    // Returns a description of the first difference, or "" when there was none.
    std::string Run(const RunOptions& options) {
        ScriptClock clock;
        ResetCubeArrays();
        ThreadRandomState() = RandomState{};
        if (prepare) prepare();
        const ArraysSnapshot beforeEnter;

        // Every side starts from Init and Enter on the same arrays, each with its
        // own random sequence (the star field lays out its stars from it).
        reference = std::make_unique<Reference>();
        referenceRandom = RandomState{};
        {
            ScopedRandomState random(referenceRandom);
            reference->Init();
            reference->Enter();
        }
        ArraysSnapshot entered;
        for (SimdLevel level : LevelsToTest()) {
            Side side{level, std::make_unique<Shipped>(), RandomState{}};
            beforeEnter.Restore();
            {
                ScopedRandomState random(side.random);
                side.scene->Init();
                side.scene->Enter();
            }
            const std::string difference = Compare(entered, side, "Enter");
            if (!difference.empty()) return difference;
            sides.push_back(std::move(side));
        }
        entered.Restore();

        ArraysSnapshot start;  // the arrays as the current frame starts
        ArraysSnapshot after;  // and as the reference leaves them
        for (int frame = 0; frame < options.frames; ++frame) {
            clock.SetFrame(frame);
            const float dt =
                options.frameSeconds ? options.frameSeconds(frame) : SceneScript::FrameSeconds;
            if (options.disturb && options.disturb(frame)) start.Take();
            {
                ScopedRandomState random(referenceRandom);
                script.DeliverSyncs(*reference, frame);
                reference->Update(dt);
            }
            after.Take();
            for (Side& side : sides) {
                LimitSimdLevel(side.level);
                start.Restore();
                {
                    ScopedRandomState random(side.random);
                    script.DeliverSyncs(*side.scene, frame);
                    side.scene->Update(dt);
                }
                LimitSimdLevel(SupportedSimdLevel());
                const std::string difference =
                    Compare(after, side,
                            "frame " + std::to_string(frame) + " (dt " + std::to_string(dt) + ")");
                if (!difference.empty()) return difference;
            }
            std::swap(start, after);
        }
        return "";
    }

    const Reference& ReferenceScene() const { return *reference; }

private:
    struct Side {
        SimdLevel level;
        std::unique_ptr<Shipped> scene;
        RandomState random;
    };

    std::string Compare(const ArraysSnapshot& expected, const Side& side, const std::string& when) {
        std::ostringstream out;
        const std::string arrays = FirstArrayDifference(expected);
        if (!arrays.empty()) out << arrays;
        const std::vector<FieldBytes> want = fields(*reference);
        const std::vector<FieldBytes> got = fields(*side.scene);
        for (std::size_t f = 0; f < want.size(); ++f) {
            if (want[f].size != got[f].size ||
                std::memcmp(want[f].data, got[f].data, want[f].size) != 0) {
                out << "field " << want[f].name << " differs; ";
            }
        }
        if (reference->cubeCount != side.scene->cubeCount) out << "cubeCount differs; ";
        if (referenceRandom.seed != side.random.seed) out << "random sequences differ; ";
        if (out.str().empty()) return "";
        return std::string("path ") + SimdLevelName(side.level) + ", " + when + ": " + out.str();
    }

    SceneScript script;
    Fields fields;
    std::function<void()> prepare;
    std::unique_ptr<Reference> reference;
    RandomState referenceRandom;
    std::vector<Side> sides;
};

// A field as a byte range, named after itself.
#define FIELD_BYTES(scene, field)                     \
    FieldBytes {                                      \
#field, &(scene).field, sizeof((scene).field) \
    }
