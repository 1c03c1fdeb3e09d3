#pragma once
// Which notes a FastTracker 2 song starts, and when, worked out from its
// pattern data alone: the tests' expectation for the renderer's instrument
// syncs, made without the replayer. It follows the song through its order
// list, speed and tempo changes, jumps, breaks, loops and delays, and keeps
// each channel's instrument and volume row by row.

#include <cstdint>
#include <string>
#include <vector>

#include "xm_module.h"

namespace xm {

struct ExpectedNote {
    std::uint64_t tick;
    std::uint64_t frame;
    int channel;
    int instrument;  // 1-based
    int note;        // 0 = C-0
    int volume;      // channel volume after the starting tick, 0..64

    bool operator==(const ExpectedNote&) const = default;
};

struct NoteExpectation {
    std::vector<ExpectedNote> notes;
    // Places where the song uses something this model does not follow.
    std::vector<std::string> unmodelled;
};

// Notes whose starting tick begins before frameLimit. Tick lengths follow
// the replayer's whole-frame rounding: rate * 2.5 / BPM frames, rounded down.
NoteExpectation ExpectedNoteStarts(const Module& module, std::uint64_t frameLimit,
                                   int sampleRate = 44100);

}  // namespace xm
