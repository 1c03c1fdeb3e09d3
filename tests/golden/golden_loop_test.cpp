// The show on a loop: two whole runs on the virtual clock at 60 steps a
// second, with the music mixed in step by the offline player (whose syncs
// come on the stepping thread, as a capture's do), the second begun by
// DemoRestart where the first ended. Every step of the second must leave the
// cube arrays, the current scene's fields and the timeline as the same step
// of the first did, deliver the same instruments' syncs and mix the same
// sound; and before its first step every scene must stand as start-up left
// it. The sea's sway reads the clock itself, not the show's time, so the
// second run is stepped on the same clock readings as the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/show_state.h"
#include "demo/show_stepper.h"
#include "demo/timeline.h"
#include "music/offline_music.h"
#include "platform/headless/headless_gl.h"
#include "render/cube_arrays.h"
#include "render/random_range.h"
#include "scene/scene_manager.h"
#include "scenes/explosion_scene.h"
#include "scenes/logo_scene.h"
#include "scenes/sea_scene.h"
#include "scenes/spinning_cube.h"
#include "scenes/squid_scene.h"
#include "scenes/starfield_scene.h"

namespace {

constexpr int Fps = 60;
constexpr std::int64_t LastStep = 140 * Fps;  // the step that ends the show

void NoProgress(void*, int) {}

// FNV-1a over 64-bit words: a run hashes megabytes a step.
class Digest {
public:
    void Add(const void* data, std::size_t bytes) {
        const auto* at = static_cast<const unsigned char*>(data);
        for (; bytes >= 8; bytes -= 8, at += 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            Mix(word);
        }
        for (; bytes > 0; --bytes, ++at) Mix(*at);
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return hash; }

private:
    void Mix(std::uint64_t word) { hash = (hash ^ word) * 1099511628211ull; }
    std::uint64_t hash = 14695981039346656037ull;
};

// Every field a scene has, by its type; the font by its address, which a
// restart must keep.
void AddFields(Digest& d, const Scene* scene) {
    d.Add(scene->cubeCount);
    if (const auto* s = dynamic_cast<const LogoScene*>(scene)) {
        d.Add(s->restPoints), d.Add(s->pulse), d.Add(s->cellCount), d.Add(s->velocities);
        d.Add(s->angleZ), d.Add(s->angleY), d.Add(s->angleX), d.Add(s->rotation.m);
        d.Add(s->settled), d.Add(s->depthOffset), d.Add(s->cellPoints);
    } else if (const auto* s = dynamic_cast<const SpinningCube*>(scene)) {
        d.Add(s->faceNormals), d.Add(s->halfSize), d.Add(s->spacing);
        d.Add(s->angleZ), d.Add(s->angleY), d.Add(s->angleX);
    } else if (const auto* s = dynamic_cast<const SeaScene*>(scene)) {
        d.Add(s->swell), d.Add(s->waveSpeed), d.Add(s->wavePhase);
    } else if (const auto* s = dynamic_cast<const SquidScene*>(scene)) {
        d.Add(s->spacing), d.Add(s->bodyCentre), d.Add(s->depthOffset), d.Add(s->angleZ);
        d.Add(s->angleY), d.Add(s->energy), d.Add(s->armDirections), d.Add(s->armTargets);
        d.Add(s->armTips);
    } else if (const auto* s = dynamic_cast<const ExplosionScene*>(scene)) {
        d.Add(s->velocities), d.Add(s->spacing), d.Add(s->burstSpeed);
    } else if (const auto* s = dynamic_cast<const StarfieldScene*>(scene)) {
        d.Add(s->starSpeeds), d.Add(s->creditScroll);
        for (const std::string& line : s->creditLines) d.Add(line.data(), line.size());
        const BitmapFont* font = s->font.get();
        d.Add(font);
    } else {
        ADD_FAILURE() << "a scene of an unknown type";
    }
}

// Where the show stands after a step: the cubes, the current scene's fields
// (the others stand still while not current), the timeline and the manager.
std::uint64_t StepDigest() {
    Digest d;
    d.Add(CubePositions), d.Add(CubeColors), d.Add(CubeSizes);
    SceneManager* manager = SceneManager::GetInstance();
    AddFields(d, manager->CurrentScene());
    const int current = manager->CurrentScene()->GetId();
    d.Add(current), d.Add(manager->switchPending), d.Add(cueState), d.Add(frameDuration);
    d.Add(ThreadRandomState().seed);
    return d.Value();
}

// Every scene's fields, in id order, and the state no scene has yet.
std::uint64_t StartDigest() {
    Digest d;
    SceneManager* manager = SceneManager::GetInstance();
    std::vector<const Scene*> byId(6, nullptr);
    for (const auto& [name, scene] : manager->scenes) byId.at(scene->GetId()) = scene;
    for (const Scene* scene : byId) AddFields(d, scene);
    d.Add(CubePositions), d.Add(CubeColors), d.Add(CubeSizes);
    const bool noScene = manager->CurrentScene() == nullptr;
    d.Add(noScene), d.Add(manager->switchPending), d.Add(cueState), d.Add(frameDuration);
    d.Add(ThreadRandomState().seed), d.Add(startTime);
    return d.Value();
}

struct Delivered {
    std::int64_t step;
    std::uintptr_t instrument;
    bool operator==(const Delivered&) const = default;
};
std::vector<Delivered> syncsDelivered;
std::int64_t stepUnderWay = 0;
void RecordSync(std::uintptr_t instrument) {
    syncsDelivered.push_back({stepUnderWay, instrument});
}

struct ShowRun {
    std::uint64_t start = 0;
    std::vector<std::uint64_t> steps;  // the state after each step
    std::vector<std::uint64_t> sound;  // what was mixed before each step
    std::vector<Delivered> syncs;
};

// The show from where start-up (or a restart) left it to its end.
ShowRun StepToTheEnd(const ShowStepper& stepper) {
    ShowRun run;
    run.start = StartDigest();
    syncsDelivered.clear();
    std::uint64_t mixed = 0;
    std::vector<std::int16_t> pcm;
    for (std::int64_t k = 0;; ++k) {
        const std::uint64_t due = stepper.SoundDueAt(k);
        pcm.assign(2 * (due - mixed), 0);
        RenderOfflineMusic(pcm.data(), due - mixed);
        mixed = due;
        Digest sound;
        sound.Add(pcm.data(), pcm.size() * sizeof(std::int16_t));
        run.sound.push_back(sound.Value());
        stepUnderWay = k;
        if (!stepper.Step(k, false)) break;
        run.steps.push_back(StepDigest());
        if (k > LastStep) break;
    }
    run.syncs = syncsDelivered;
    return run;
}

TEST(GoldenLoopTest, TheSecondRunIsTheFirstOnesTwin) {
    std::string error;
    ASSERT_TRUE(OpenHeadlessGl(ScreenWidth(), ScreenHeight(), &error)) << error;
    ASSERT_EQ(SystemInit(), 1);
    SetUpShowProjection();
    const ShowStepper stepper(Fps);
    stepper.StartClock();
    ProgressCallback progress{nullptr, NoProgress};
    ASSERT_EQ(DemoInit(&progress), 1);
    SceneManager::GetInstance()->WatchSyncs(RecordSync);

    const ShowRun first = StepToTheEnd(stepper);
    ASSERT_EQ(first.steps.size(), static_cast<std::size_t>(LastStep))
        << "the show ends in the first step at 140 s";
    ASSERT_GT(first.syncs.size(), 100u) << "the music's syncs must reach the scenes";

    // The clock back at the first run's origin, which DemoRestart takes.
    stepper.StartClock();
    DemoRestart();
    const ShowRun second = StepToTheEnd(stepper);

    EXPECT_EQ(second.start, first.start) << "every scene as start-up left it";
    ASSERT_EQ(second.steps.size(), first.steps.size());
    std::int64_t firstStateDiff = -1, firstSoundDiff = -1;
    for (std::size_t k = 0; k < first.steps.size(); ++k) {
        if (firstStateDiff < 0 && second.steps[k] != first.steps[k]) firstStateDiff = k;
        if (firstSoundDiff < 0 && second.sound[k] != first.sound[k]) firstSoundDiff = k;
    }
    EXPECT_EQ(firstStateDiff, -1) << "the first step whose state differs";
    EXPECT_EQ(firstSoundDiff, -1) << "the first step whose sound differs (from the start, "
                                     "at full volume)";
    EXPECT_EQ(second.syncs.size(), first.syncs.size());
    EXPECT_TRUE(second.syncs == first.syncs) << "the same instruments' syncs in the same steps";
    std::printf("%zu steps and %zu syncs a run, the second the same\n", first.steps.size(),
                first.syncs.size());
    CloseHeadlessGl();
}

}  // namespace
