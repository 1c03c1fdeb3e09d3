#include "platform/audio/web_context_clock.h"

#include <gtest/gtest.h>

namespace {

struct Reading {
    double contextTime;  // s
    double now;          // ms
    double expected;     // s
};

TEST(CarriedContextClockTest, FollowsTheContextAndCarriesItBetweenItsSteps) {
    CarriedContextClock clock;
    const Reading readings[] = {
        {2.000, 1000, 2.000},  // the first is taken as it is
        {2.000, 1012, 2.012},  // not moved yet: carried by the page's clock
        {2.020, 1015, 2.020},  // moved: taken as it is
        {2.020, 1050, 2.055},  // a long task: carried through it
        {2.040, 1052, 2.040},  // a step 17 ms behind the carried time is jitter
        {2.100, 1055, 2.100},  // ahead of it: taken
    };
    for (const Reading& r : readings) {
        EXPECT_NEAR(clock.Now(r.contextTime, r.now), r.expected, 1e-9) << "at " << r.now;
    }
}

TEST(CarriedContextClockTest, ATimeLeftFromBeforeALongTaskIsNotBelieved) {
    // As Firefox showed it: the browser set 2.929 s just before the page was
    // held 11.6 s, and the page first saw it after the hold. Taken as it is,
    // the page would have mixed 11 s of sound to start at once.
    CarriedContextClock clock;
    const Reading readings[] = {
        {2.891, 3860, 2.891},    {2.929, 15470, 14.501},   // stale: carried from 2.891
        {2.929, 15476, 14.507},  {14.507, 15483, 14.507},  // the browser's next update: taken
        {14.507, 15490, 14.514},
    };
    for (const Reading& r : readings) {
        EXPECT_NEAR(clock.Now(r.contextTime, r.now), r.expected, 1e-9) << "at " << r.now;
    }
}

TEST(CarriedContextClockTest, AContextThatStoodStillIsFollowedOnceItStaysBehind) {
    // Its audio stood still for 2 s while the page ran: the carried time ran
    // on, and the times that come in after are behind it for good.
    CarriedContextClock clock;
    EXPECT_DOUBLE_EQ(clock.Now(5.0, 1000), 5.0);
    EXPECT_NEAR(clock.Now(5.0, 3000), 7.0, 1e-9);
    EXPECT_NEAR(clock.Now(5.02, 3020), 7.02, 1e-9);  // behind: not yet believed
    EXPECT_NEAR(clock.Now(5.08, 3080), 7.08, 1e-9);
    EXPECT_NEAR(clock.Now(5.12, 3120), 5.12, 1e-9);  // behind for 100 ms: followed
    EXPECT_NEAR(clock.Now(5.12, 3130), 5.13, 1e-9);
    EXPECT_NEAR(clock.Now(5.14, 3140), 5.14, 1e-9);
}

TEST(CarriedContextClockTest, AfterForgetTheNextTimeIsTakenAsItIs) {
    // A context the browser suspended: its time stood still, and carrying it
    // across the pause would put the page seconds ahead of it.
    CarriedContextClock clock;
    clock.Now(5.0, 1000);
    clock.Forget();
    EXPECT_DOUBLE_EQ(clock.Now(5.01, 9000), 5.01);
    EXPECT_NEAR(clock.Now(5.01, 9010), 5.02, 1e-9);
}

}  // namespace
