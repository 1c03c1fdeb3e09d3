#pragma once
// Instrument syncs held back until their note is heard. The mixer runs ahead
// of the listener by whatever the audio device holds; a sync called as its
// tick is mixed would move the picture before the sound. Each note is
// stamped with its frame in the output stream, and a thread of the music
// layer calls its syncs once the device has played that frame.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "music/music.h"

struct HeldSync {
    std::uint64_t frame;  // the note's first frame in the output stream
    SYNCPROC* proc;
    HSYNC handle;
    DWORD music;
    DWORD data;
    void* user;
};

class HeardSyncs {
public:
    // Frames the listener has heard so far (the output's play position).
    using PlayPosition = std::function<std::uint64_t()>;

    // Starts the thread that releases the syncs as their frames are played.
    HeardSyncs(PlayPosition played, int rate);
    // Ends the thread; syncs still held are dropped, uncalled.
    ~HeardSyncs();
    HeardSyncs(const HeardSyncs&) = delete;
    HeardSyncs& operator=(const HeardSyncs&) = delete;

    // From the mixer; kept in stream order.
    void Hold(const HeldSync& sync);
    // Drops the held syncs of one music (freed or stopped).
    void Drop(DWORD music);

private:
    // In a browser page, timers release the syncs in place of the thread.
    friend struct HeardSyncsTicker;

    void Run();
    // Calls every held sync whose frame has been played, in stream order,
    // outside the lock.
    void ReleaseDue();

    PlayPosition played;
    int rate;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<HeldSync> held;
    bool stopping = false;
    std::thread releaser;
};
