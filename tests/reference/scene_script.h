#pragma once
// The frames the differential tests and the benchmarks drive a scene with:
// dt = 1/60, the system clock advancing in whole milliseconds like the real
// one (16 or 17 per frame), and instrument notes at a musical rate: each of
// the scene's instruments every so many frames, with a pitch that walks up
// and down, and notes of an instrument the scene ignores in between.
//
// In the soundtrack the scenes' own instruments play about twice a second
// (instrument 1 under the spinning cube and the creature, 8 under the sea),
// the star field's 2 once a second and 5 every four seconds; the benchmarks
// use those rates, the differential tests denser ones.

#include <cstdint>
#include <vector>

#include "scene/scene.h"

struct ScriptedNote {
    std::uintptr_t instrument;
    int everyFrames;
};

struct SceneScript {
    std::vector<ScriptedNote> notes;
    // An instrument the scene ignores, played every eighth frame.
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
