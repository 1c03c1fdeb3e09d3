#pragma once
// A sync on every instrument's notes of a live music, each call recorded with
// the thread it came on, and the device played by hand while play waits: the
// scaffolding of the tests that follow syncs over the fake output.

#include <thread>
#include <vector>

#include "music/module_renderer.h"
#include "music/music.h"

namespace music_test {

struct SyncCall {
    DWORD data;
    DWORD instrument;
    std::thread::id thread;
};

// The call a note's sync should make: its data and instrument (no thread).
struct NoteCall {
    DWORD data;
    DWORD instrument;
    bool operator==(const NoteCall&) const = default;
};
NoteCall ExpectedCall(const NoteStart& note);
std::vector<NoteCall> WithoutThreads(const std::vector<SyncCall>& calls);

// Syncs on the notes of instruments 1 to 19, each with its number as its
// user data; false if one could not be set.
bool SetNoteSyncs(HMUSIC music);

// The calls made since the last take, in the order made.
std::vector<SyncCall> TakeSyncCalls();

// Plays the device in small steps while play waits for its first frame.
void PlayUntilHeard(HMUSIC music, BOOL restart);

// Plays the device until `count` syncs have been called (5 s at most).
std::vector<SyncCall> PlayUntilCalled(std::size_t count);

}  // namespace music_test
