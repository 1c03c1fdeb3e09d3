#pragma once
// The frames the differential tests and the benchmarks drive a scene with:
// dt = 1/60, the system clock advancing in whole milliseconds like the real
// one (16 or 17 per frame), and instrument notes at a musical rate: the
// scene's own instruments every eighth frame (a 16th-note pulse at 112 BPM)
// with a pitch that walks up and down, and notes of instruments the scene
// ignores in between.

#include <cstdint>
#include <vector>

#include "scene/scene.h"

struct SceneScript {
    // Instruments the scene answers to; their notes come every eighth frame.
    std::vector<std::uintptr_t> instruments;
    // An instrument it ignores, played on the frames between.
    std::uintptr_t otherInstrument = 13;

    static constexpr float FrameSeconds = 1.0f / 60.0f;

    // Delivers frame `frame`'s notes to the scene (before its Update).
    void DeliverSyncs(Scene& scene, int frame) const;

    // The system clock reading of frame `frame`, in milliseconds.
    static std::uint32_t ClockAt(int frame);
};

// A system clock the script sets: every frame reads the same value, whoever
// reads it. Installs itself as the clock source while alive.
class ScriptClock {
public:
    ScriptClock();
    ~ScriptClock();
    ScriptClock(const ScriptClock&) = delete;
    ScriptClock& operator=(const ScriptClock&) = delete;

    void SetFrame(int frame);
};
