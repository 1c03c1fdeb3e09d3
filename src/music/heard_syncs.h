#pragma once
// Instrument syncs held back until their note is heard. The mixer runs ahead
// of the listener by whatever the audio output holds; a sync called as its
// tick is mixed would move the picture before the sound. Each note is
// stamped with its frame in the output stream, and a releaser of this layer
// (a thread, or a browser page's timers) calls its syncs once the output has
// played that frame.
//
// The syncs go on to the show's sync queue, which takes one producer at a
// time: the releaser, or a caller that holds the releases (a skip, which
// calls the skipped notes' syncs itself).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "music/held_sync_queue.h"

class HeardSyncs {
public:
    // Frames the listener has heard so far (the output's play position).
    using PlayPosition = std::function<std::uint64_t()>;

    // Starts the releaser.
    HeardSyncs(PlayPosition played, int rate);
    // Ends the releaser; syncs still held are dropped, uncalled.
    ~HeardSyncs();
    HeardSyncs(const HeardSyncs&) = delete;
    HeardSyncs& operator=(const HeardSyncs&) = delete;

    // From the mixer; kept in stream order.
    void Hold(const HeldSync& sync);
    // Drops the held syncs of one music (freed, stopped or moved), after any
    // release under way: none of them is called once it returns.
    void Drop(DWORD music);
    // While the lock lives no sync is released. Not from a sync callback.
    [[nodiscard]] std::unique_lock<std::mutex> HoldReleases();

private:
    // A thread natively; in a browser page, which has none, timers.
    struct Releaser;

    // Calls every held sync whose frame has been heard, in stream order,
    // outside the queue's lock.
    void ReleaseDue();
    // What the releaser notes of each sync it calls (a page counts them).
    void Released(const HeldSync& sync, std::uint64_t heard) const;

    PlayPosition played;
    int rate;
    std::mutex releasing;  // held while syncs are called
    std::mutex mutex;      // guards queue and stopping
    std::condition_variable changed;
    HeldSyncQueue queue;
    bool stopping = false;
    std::unique_ptr<Releaser> releaser;
};
