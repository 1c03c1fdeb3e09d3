#pragma once
// The sound the browser's audio output keeps queued ahead of the listener on
// the AudioContext's clock: how much to mix at each call of the page's pump,
// where each chunk starts, the gaps left when the page was held longer than
// the queue, and which stream frame is heard at a given context time. Plain
// C++ with the times handed in, so that it is the same code natively (its
// tests) and in the page (audio_output_web.cpp, which reads the clocks).
// It also sums the time the listener lost (LostMilliseconds), which the
// show's clock takes off so that the picture waits for the sound.
//
// The page has no threads: the pump runs on its one thread, from a timer
// every few milliseconds and once per animation frame, neither of which runs
// during a slow frame. So the sound is mixed well ahead: at least the least
// lead at once (half a second, more after a long wait between two calls: half
// as much again as the longest seen, which covers a page in the background,
// whose timers run once a second), grown to the full lead a few chunks per
// call (twice the time since the last call), so that no call is a long burst
// of mixing. A frame that holds the page longer than the queue runs it dry.

#include <cstddef>
#include <cstdint>
#include <deque>

class WebSoundQueue {
public:
    // 46 ms at 44.1 kHz: small against the lead, large enough that a chunk's
    // conversion and node are cheap.
    static constexpr int ChunkFrames = 2048;
    // Beyond the least lead, the fewest chunks one call may mix: about 0.2 s
    // of sound, a few milliseconds of work, so a fast machine's frames never
    // wait for it.
    static constexpr int GrowthChunksPerPump = 4;
    // Seconds queued: mixed at once below the least lead, grown up to the
    // full lead (thirty seconds of sound in AudioBuffers take about 11 MB).
    static constexpr double LeastLeadSeconds = 0.5;
    static constexpr double FullLeadSeconds = 30.0;
    // How far ahead of the context's time the first chunk starts, and the
    // first after a gap.
    static constexpr double StartMarginSeconds = 0.03;
    // How far the context's clock may wander from the page's before it
    // counts as stood still or caught up: above the jitter of the time heard
    // where the browser gives no output timestamp (the context's time moves
    // in steps of its audio callback, 10 to 30 ms), about a frame at 60 Hz.
    static constexpr double ClockJitterMilliseconds = 20;

    explicit WebSoundQueue(int rate) : rate(rate) {}

    // Once per call of the pump, at wallMilliseconds on the page's monotonic
    // clock; returns the chunks this call may mix beyond the least lead.
    int BeginPump(double wallMilliseconds);

    // Whether the pump mixes one more chunk, at contextTime: always below the
    // least lead, below the full lead while this call may still grow it.
    bool WantsChunk(double contextTime);

    // The chunk of `frames` stream frames from `first` on, mixed at
    // contextTime: returns its start on the context's clock, exactly where
    // the last one ends. A chunk that comes after that time is an underrun:
    // it starts at once (with the margin), and the sound had a gap.
    double Schedule(double contextTime, double first, int frames);

    // The stream frame heard at heardTime (the context time reaching the
    // listener); -1 with nothing scheduled. Past the last chunk's end it is
    // that end. Chunks heard to their end are forgotten.
    double HeardFrame(double heardTime);

    // The listener's time lost so far, in milliseconds, at wallMilliseconds
    // on the page's clock with heardTime reaching the listener (as for
    // HeardFrame): every gap in the sound, the one going on now among them,
    // and every stretch over which the context's clock stood still while
    // the page's ran (a frozen page: the browser stops its audio too; a
    // context the browser suspended). Past the jitter, the context's clock
    // is followed either way: one that catches up gives the time back.
    double LostMilliseconds(double wallMilliseconds, double heardTime);

    // Every chunk dropped (the output paused); the next one starts afresh.
    void Clear();

    bool Empty() const { return chunks.empty(); }
    double QueuedMilliseconds(double contextTime) const;
    double LeastLead() const { return leastLead; }
    int Underruns() const { return underruns; }
    // The gaps in the sound so far, summed, the one going on not yet.
    double SoundGapMilliseconds() const { return soundGapMs; }
    // The context's clock stood still this long, as last seen by
    // LostMilliseconds.
    double StalledMilliseconds() const { return stalledMs; }
    std::size_t ChunksKept() const { return chunks.size(); }

private:
    struct Chunk {
        double start;  // context seconds
        double first;  // stream frame
        int frames;
    };

    int rate;
    double leastLead = LeastLeadSeconds;
    double lastPump = 0;  // wall milliseconds; 0 before the first call
    int growthLeft = 0;
    double nextTime = 0;  // where the next chunk starts; 0 before the first
    std::deque<Chunk> chunks;
    int underruns = 0;
    double soundGapMs = 0;
    // The page's clock less the context's, as first seen; it stays while both
    // run, and grows by as long as the context's stands still.
    bool clocksSeen = false;
    double clockOffsetMs = 0;
    double stalledMs = 0;
};
