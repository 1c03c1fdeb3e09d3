#pragma once
// Which time of the AudioContext's clock reaches the listener now, from
// what the browser tells of it. Plain C++ with the readings handed in, so
// that it is the same code natively (its tests) and in the page
// (audio_output_web.cpp reads them, audio_output_web.js asks the context).

struct AudioClockReading {
    double contextTime = 0;    // AudioContext.currentTime, seconds
    double outputLatency = 0;  // outputLatency, else baseLatency, else 0; seconds
    // AudioContext.getOutputTimestamp(): the context time heard at a moment
    // of the page's clock; both 0 where the browser gives none.
    double stampContextTime = 0;      // seconds
    double stampPerformanceTime = 0;  // milliseconds, performance.now()'s clock
    double now = 0;                   // performance.now(), milliseconds
};

// How far the output's timestamp may put the time heard from the context's
// own estimate (its time less its latency) and still be believed: a few of
// its audio callbacks. Some browsers (WebKit seen here) give a stamp whose
// moment is not on performance.now()'s clock, seconds ahead of it, which
// would put the time heard that far behind: the sound would never seem to
// play, and the notes' syncs never reach their scenes.
constexpr double OutputStampTrustSeconds = 0.25;

// The context time reaching the listener: the output's timestamp carried to
// now where it agrees with the context's estimate, else that estimate;
// never ahead of the context's time.
double HeardContextTime(const AudioClockReading& reading);
