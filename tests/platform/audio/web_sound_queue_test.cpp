// The browser's sound queue, driven as its page drives it: the pump's calls
// on a wall clock, the chunks placed on the AudioContext's clock, and the
// frame heard read back. At 4096 frames a second a chunk is half a second,
// so the leads come out in whole chunks.
#include "platform/audio/web_sound_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int Rate = 4096;
constexpr double ChunkSeconds = double{WebSoundQueue::ChunkFrames} / Rate;

struct PumpCall {
    int growth;  // BeginPump's answer
    int mixed;   // chunks mixed
};

// One call of the pump as audio_output_web.cpp makes it.
PumpCall Pump(WebSoundQueue& queue, double wallMilliseconds, double contextTime, double& handed) {
    PumpCall call{queue.BeginPump(wallMilliseconds), 0};
    while (queue.WantsChunk(contextTime)) {
        queue.Schedule(contextTime, handed, WebSoundQueue::ChunkFrames);
        handed += WebSoundQueue::ChunkFrames;
        ++call.mixed;
    }
    return call;
}

TEST(WebSoundQueueTest, MixesTheLeastLeadAtOnceAndGrowsTowardTheFullLead) {
    struct Call {
        const char* what;
        double wallMs, contextTime;
        int growth;        // BeginPump's answer
        int mixed;         // chunks mixed by the call
        double leastLead;  // after the call
        double queuedMs;   // after the call
    };
    const std::vector<Call> calls = {
        // One chunk for the least lead, then the fewest a call may grow by.
        {"first call", 1000, 0.0, 4, 1 + 4, 0.5, 2530},
        // 0.1 s later: twice that is under a chunk, so the fewest again.
        {"short wait", 1100, 0.1, 4, 4, 0.5, 4430},
        // 2 s later: 2 * 2 s of chunks may grow it, and the least lead is
        // now 3 s, mixed first whatever the growth (two chunks).
        {"long wait", 3100, 2.1, 8, 2 + 8, 3.0, 7430},
        // 30 s later: the least lead is capped at the full lead, which
        // ends the call before its growth is spent.
        {"page away", 33100, 4.0, 120, 49, 30.0, 30030},
        // Full: nothing mixed, however long the call may grow it.
        {"full", 33200, 4.0, 4, 0, 30.0, 30030},
    };
    WebSoundQueue queue(Rate);
    double handed = 0;
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        const PumpCall pumped = Pump(queue, call.wallMs, call.contextTime, handed);
        EXPECT_EQ(pumped.growth, call.growth);
        EXPECT_EQ(pumped.mixed, call.mixed);
        EXPECT_DOUBLE_EQ(queue.LeastLead(), call.leastLead);
        EXPECT_NEAR(queue.QueuedMilliseconds(call.contextTime), call.queuedMs, 1e-6);
    }
    EXPECT_EQ(queue.Underruns(), 0);
}

TEST(WebSoundQueueTest, ChunksFollowEachOtherAndALateOneIsAGapCountedAndSummed) {
    struct Chunk {
        double contextTime;  // when it is mixed
        double start;
        int underruns;
        double soundGapMs;
    };
    const double margin = WebSoundQueue::StartMarginSeconds;
    const std::vector<Chunk> chunks = {
        {0.0, margin, 0, 0},                 // the first starts just ahead
        {0.2, margin + ChunkSeconds, 0, 0},  // exactly where the last ends
        {1.5, 1.5 + margin, 1, 500},         // at 1.53 s for 1.03 s: a gap
        // Mixed at the very time it starts: on time.
        {1.5 + margin + ChunkSeconds, 1.5 + margin + ChunkSeconds, 1, 500},
        {4.0, 4.0 + margin, 2, 500 + 1500},  // at 4.03 s for 2.53 s: the gaps add up
    };
    WebSoundQueue queue(Rate);
    double first = 0;
    for (const Chunk& chunk : chunks) {
        SCOPED_TRACE(chunk.contextTime);
        EXPECT_DOUBLE_EQ(queue.Schedule(chunk.contextTime, first, WebSoundQueue::ChunkFrames),
                         chunk.start);
        EXPECT_EQ(queue.Underruns(), chunk.underruns);
        EXPECT_NEAR(queue.SoundGapMilliseconds(), chunk.soundGapMs, 1e-9);
        first += WebSoundQueue::ChunkFrames;
    }
}

TEST(WebSoundQueueTest, TheFrameHeardIsInTheChunkPlayingAndHeldAtAChunksEnd) {
    WebSoundQueue queue(Rate);
    EXPECT_EQ(queue.HeardFrame(1.0), -1) << "nothing scheduled";
    // Two chunks back to back, then one after a gap in the sound.
    const double a = queue.Schedule(0.0, 0, WebSoundQueue::ChunkFrames);
    const double b = queue.Schedule(0.1, 2048, WebSoundQueue::ChunkFrames);
    const double c = queue.Schedule(b + 1.5, 4096, WebSoundQueue::ChunkFrames);
    struct Reading {
        const char* what;
        double heardTime;
        double frame;
        std::size_t kept;
    };
    const std::vector<Reading> readings = {
        {"before the first chunk", a - 0.01, 0, 3},
        // Half-way through a frame, which rounding cannot move to the next.
        {"a quarter into the first", a + 512.5 / Rate, 512, 3},
        {"the first's last frame", b - 0.5 / Rate, 2047, 3},
        {"the second begins: the first is forgotten", b, 2048, 2},
        {"in the gap: the second's end, the second kept", b + 1.0, 4096, 2},
        {"the third begins", c, 4096, 1},
        {"past the last chunk: its end, and it stays", c + 10, 6144, 1},
    };
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.what);
        EXPECT_EQ(queue.HeardFrame(reading.heardTime), reading.frame);
        EXPECT_EQ(queue.ChunksKept(), reading.kept);
    }
}

TEST(WebSoundQueueTest, PausingDropsTheChunksButKeepsTheLeadAndTheGaps) {
    WebSoundQueue queue(Rate);
    double handed = 0;
    Pump(queue, 1000, 0.0, handed);
    Pump(queue, 3000, 0.1, handed);                            // 2 s away: a least lead of 3 s
    queue.Schedule(20.0, handed, WebSoundQueue::ChunkFrames);  // and a gap
    const double gapMs = queue.SoundGapMilliseconds();
    ASSERT_GT(gapMs, 0);

    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.HeardFrame(30.0), -1);
    // The next call counts no wait from before the pause.
    EXPECT_EQ(queue.BeginPump(90000), WebSoundQueue::GrowthChunksPerPump);
    EXPECT_DOUBLE_EQ(queue.LeastLead(), 3.0);
    // The next chunk starts afresh: no gap for the time paused.
    EXPECT_DOUBLE_EQ(queue.Schedule(50.0, 0, WebSoundQueue::ChunkFrames),
                     50.0 + WebSoundQueue::StartMarginSeconds);
    EXPECT_EQ(queue.Underruns(), 1);
    EXPECT_EQ(queue.SoundGapMilliseconds(), gapMs);
}

// The page as the show meets it, at 60 frames a second: each frame reads
// the show's clock as clock_web.cpp does (the page's clock less the time
// lost, never backwards), then the pump runs. The context's clock runs with
// the page's and reaches the listener 40 ms later, unless it is stopped.
class PlayingPage {
public:
    static constexpr double FrameMs = 1000.0 / 60;
    static constexpr double LatencySeconds = 0.04;

    // contextStepSeconds: how coarsely the context tells its time.
    explicit PlayingPage(double contextStepSeconds = 0) : contextStep(contextStepSeconds) {}

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            wallMs += FrameMs;
            contextTime += FrameMs / 1000;
            ReadShowClock();
            Pump(queue, wallMs, ContextTime(), handed);
        }
    }

    // No frame and no pump for wallSeconds (a page held, hidden or frozen),
    // while the context's clock moves contextSeconds.
    void Away(double wallSeconds, double contextSeconds) {
        wallMs += wallSeconds * 1000;
        contextTime += contextSeconds;
    }

    // The first frame back: the picture is drawn before the pump runs.
    void FrameBeforeThePump() {
        wallMs += FrameMs;
        contextTime += FrameMs / 1000;
        ReadShowClock();
    }

    double ShowSeconds() const { return showMs / 1000; }
    double HeardSeconds() { return queue.HeardFrame(ContextTime() - LatencySeconds) / Rate; }
    double LastStepMs() const { return lastStepMs; }

private:
    double ContextTime() const {
        return contextStep > 0 ? std::floor(contextTime / contextStep) * contextStep : contextTime;
    }

    void ReadShowClock() {
        const double lost = queue.LostMilliseconds(wallMs, ContextTime() - LatencySeconds);
        const double reading = std::max(showMs, std::floor(wallMs - lost));
        lastStepMs = reading - showMs;
        showMs = reading;
    }

    double contextStep;
    WebSoundQueue queue{Rate};
    double handed = 0;
    double wallMs = 1000;
    double contextTime = 0;
    double showMs = 0;
    double lastStepMs = 0;
};

TEST(WebSoundQueueTest, AfterAPageHeldOrFrozenThePictureIsWithTheSoundFromItsFirstFrame) {
    struct Away {
        const char* what;
        double wallSeconds;
        double contextSeconds;  // how far the context's clock moved meanwhile
    };
    // The queue holds 30 s once full.
    const std::vector<Away> aways = {
        {"held shorter than the queue: the sound plays on", 5, 5},
        {"held longer than the queue: a gap in the sound", 40, 40},
        {"frozen 5 s: its audio stopped with it", 5, 0},
        {"frozen 60 s: its audio stopped with it", 60, 0},
        {"frozen 60 s: its audio played on", 60, 60},
        {"frozen 60 s: its audio stopped after 2 s", 60, 2},
    };
    const double frame = PlayingPage::FrameMs / 1000;
    for (const Away& away : aways) {
        SCOPED_TRACE(away.what);
        PlayingPage page;
        page.Frames(10 * 60);
        const double show = page.ShowSeconds();
        const double heard = page.HeardSeconds();

        page.Away(away.wallSeconds, away.contextSeconds);
        page.FrameBeforeThePump();
        EXPECT_NEAR(page.ShowSeconds() - show, page.HeardSeconds() - heard, frame)
            << "the first frame back";
        page.Frames(60);
        EXPECT_NEAR(page.ShowSeconds() - show, page.HeardSeconds() - heard, frame)
            << "a second later";
        // And the show goes on with its sound.
        const double showBack = page.ShowSeconds();
        page.Frames(60);
        EXPECT_NEAR(page.ShowSeconds() - showBack, 1.0, frame);
    }
}

TEST(WebSoundQueueTest, AContextTellingItsTimeInStepsLeavesTheShowsClockToThePages) {
    // 10 ms steps, as a context without an output timestamp tells its time.
    PlayingPage page(0.01);
    page.Frames(60);
    for (int i = 0; i < 10 * 60; ++i) {
        page.Frames(1);
        ASSERT_NEAR(page.LastStepMs(), PlayingPage::FrameMs, 1) << "frame " << i;
    }
}

}  // namespace
