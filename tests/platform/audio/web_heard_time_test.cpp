#include "platform/audio/web_heard_time.h"

#include <gtest/gtest.h>

namespace {

TEST(WebHeardTimeTest, TheOutputStampIsBelievedOnlyWhereItAgreesWithTheContext) {
    struct Case {
        const char* what;
        AudioClockReading reading;
        double heard;
    };
    const Case cases[] = {
        {"no stamp: the context's time less its latency", {10.0, 0.04, 0, 0, 5000}, 9.96},
        {"no stamp, no latency told", {10.0, 0, 0, 0, 5000}, 10.0},
        // A stamp 20 ms old of 9.95 s: 9.97 s heard now.
        {"a stamp carried to now", {10.0, 0.04, 9.95, 4980, 5000}, 9.97},
        // Its moment on another clock, 23 s ahead of the page's: as WebKit
        // gives it. Believed, the time heard would be behind zero.
        {"a stamp from the future", {22.8, 0.01, 22.75, 47122, 24000}, 22.79},
        {"a stamp far in the past", {22.8, 0.01, 22.75, 1000, 24000}, 22.79},
        // Carried past the context's own time, it is held there.
        {"never ahead of the context", {10.0, 0.0, 9.99, 4900, 5000}, 10.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(HeardContextTime(c.reading), c.heard, 1e-9) << c.what;
    }
}

}  // namespace
