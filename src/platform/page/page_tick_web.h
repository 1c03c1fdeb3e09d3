#pragma once
// The page's one heartbeat while the show plays. A page has one thread, so
// what the native programs do on threads of their own (the sound device's
// mixer, the releaser of held syncs) runs here between the show's frame
// steps: on a browser timer every few milliseconds while the page idles,
// and once at each animation frame (a timer waits behind the frames when
// they come slow). One beat does every job, in the order below, so that
// their order never depends on which browser callback came first.

enum class PageTickJob {
    // The sound first: a queue of sound that ran low during a long frame
    // step is what a listener hears at once, so it is refilled before
    // anything else runs.
    SoundPump,
    // Then the held syncs whose notes have been heard are released: a sync
    // late by a few milliseconds more is not seen.
    HeldSyncs,
    Count
};

// Sets a job's function, or clears it with nullptr. The beat runs while any
// job is set; once none is, its timer stops and its animation-frame loop
// ends at the next frame, so that nothing of an ended showing stays
// reachable from the browser's callbacks.
void SetPageTickJob(PageTickJob job, void (*run)());
