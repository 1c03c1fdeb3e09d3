// The play position as the audio backends work it out: a 32-bit device
// counter widened past its wrap (waveOut), and an estimate from the times of
// the device's requests for more (SDL).
#include "platform/audio/play_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(WidenedCounterTest, KeepsCountingPastEachWrap) {
    struct Reading {
        std::uint32_t device;
        std::uint64_t widened;
    };
    const std::vector<Reading> readings = {
        {0, 0},
        {1000, 1000},
        {0xFFFFFF00u, 0xFFFFFF00u},
        {0x00000010u, 0x100000010ull},  // wrapped between two readings
        {0x80000000u, 0x180000000ull},
        {0xFFFFFFFFu, 0x1FFFFFFFFull},
        {0x00000000u, 0x200000000ull},  // wrapped again, exactly
        {0x00000000u, 0x200000000ull},  // a device that has stopped
    };
    WidenedCounter counter;
    for (const Reading& reading : readings) {
        EXPECT_EQ(counter.Widen(reading.device), reading.widened) << reading.device;
    }
}

TEST(CallbackPlayClockTest, EstimatesFromRequestsNeverBackwardsNeverPastWhatWasHanded) {
    // Times on a grid that doubles hold exactly: a frame every 1/1024 s.
    constexpr int Rate = 1024;
    constexpr std::uint64_t Held = 100;
    const auto at = [](int frames) { return 10.0 + frames / double{Rate}; };
    CallbackPlayClock clock(Rate, Held);
    EXPECT_EQ(clock.Played(5.0), 0u) << "nothing before the first request";

    struct Step {
        bool request;
        std::uint64_t handed;  // with a request: frames written before it
        int time;              // in frames after 10 s
        std::uint64_t played;
    };
    const std::vector<Step> steps = {
        {true, 0, 0, 0},        // the first request: nothing written, nothing played
        {false, 0, 50, 0},      // never past what was handed
        {true, 100, 100, 0},    // the device still holds all it was given
        {false, 0, 150, 50},    // and plays it at the stream's rate
        {false, 0, 300, 100},   // up to all it has, however late the next request
        {true, 180, 310, 100},  // a request that puts the device behind the estimate:
        {false, 0, 330, 100},   // the estimate waits for it rather than run backwards
        {false, 0, 340, 110},  {false, 0, 500, 180},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.request) clock.OnRequest(step.handed, at(step.time));
        EXPECT_EQ(clock.Played(at(step.time)), step.played) << "step " << i;
    }
}

}  // namespace
