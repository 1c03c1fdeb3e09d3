#pragma once
// The instrument syncs waiting for their note to be heard, in the order of
// their frames in the output stream. Only the bookkeeping: who releases them
// and when (a thread, or a page's timers) and the locking are the caller's.

#include <cstdint>
#include <deque>
#include <vector>

#include "music/music.h"

struct HeldSync {
    std::uint64_t frame;  // the note's first frame in the output stream
    SYNCPROC* proc;
    HSYNC handle;
    DWORD music;
    DWORD data;
    void* user;
};

class HeldSyncQueue {
public:
    // Two musics mixed into one buffer hold their notes in turn, so a note
    // may come after a later one: it goes in by its frame, after the syncs of
    // the same frame already held.
    void Hold(const HeldSync& sync);
    // Forgets the syncs of one music (freed, stopped or moved).
    void Drop(DWORD music);
    // Moves into due, in stream order, every sync whose frame has been heard:
    // a frame is heard once the output has played past it (frame < heard).
    void TakeDue(std::uint64_t heard, std::vector<HeldSync>& due);

    bool Empty() const { return held.empty(); }
    // The frame of the next sync due; only when not empty.
    std::uint64_t NextFrame() const { return held.front().frame; }
    void Clear() { held.clear(); }

private:
    std::deque<HeldSync> held;
};
