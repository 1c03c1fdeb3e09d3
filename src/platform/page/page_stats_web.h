#pragma once
// What the browser program writes to its page for whoever watches it (the
// tests): window.tesselStats, written only by page_stats_web.js, which every
// program for the page links. Counters are added to, so that a watcher may
// set one to zero and count from there. Under node (the checksum program)
// there is no page and nothing is written.

extern "C" {

// "loading", "playing", "ended" or "failed" (state); the page's
// Module.onShowState is told too.
void PageStatsShowState(const char* state);

// The show's window as the program made it, after the question: window is
// "full screen" or "window".
void PageStatsWindow(bool fullScreen);

// One more frame presented, at this show time: frames, showTime and
// frameGapMaxMs (the longest wait from one frame to the next); loops, the
// times the show began again (--loop: its time went back); the first frame
// at or after snapshotAt is kept as a PNG (snapshot, snapshotTime).
void PageStatsShowFrame(float showSeconds);

// After each call of the sound's pump: the stream frames heard
// (audioFramesPlayed) and the sound queued ahead (audioQueuedMs).
void PageStatsSound(double framesHeard, double queuedMilliseconds);

// One more gap in the sound (underruns); soundGapMs is the sum of the gaps.
void PageStatsSoundGap(double soundGapMilliseconds);

// A held sync released lateMilliseconds after its note was heard
// (syncsDelivered, syncLateMs).
void PageStatsSyncReleased(double lateMilliseconds);

// The held syncs looked at once more: syncLookGapMaxMs, the longest wait from
// one look to the next, which bounds how late a sync can be released.
void PageStatsSyncLook();
}
