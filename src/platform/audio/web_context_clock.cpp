/*
 * Carries the last believed context time forward on the page's clock; a fresh reading that moves
 * replaces it unless it lags past the tolerance, or has lagged long enough.
 */
#include "platform/audio/web_context_clock.h"

double CarriedContextClock::Now(double contextTime, double nowMilliseconds) {
    if (!seen) {
        seen = true;
        lastRead = carriedFrom = contextTime;
        carriedAt = nowMilliseconds;
        behindSince = -1;
        return contextTime;
    }
    const double carried = carriedFrom + (nowMilliseconds - carriedAt) / 1000;
    if (contextTime == lastRead) return carried;
    lastRead = contextTime;
    // Carried 2.00 s, read 1.90 s: 100 ms behind, so the carried time holds until readings keep
    // lagging for 100 ms.
    if ((carried - contextTime) * 1000 > StepToleranceMilliseconds) {
        if (behindSince < 0) behindSince = nowMilliseconds;
        if (nowMilliseconds - behindSince < BehindForMilliseconds) return carried;
    }
    behindSince = -1;
    carriedFrom = contextTime;
    carriedAt = nowMilliseconds;
    return contextTime;
}
