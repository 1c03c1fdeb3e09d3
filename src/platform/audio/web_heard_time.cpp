/*
 * Takes the output timestamp carried to now when it lies within the trust window of the context
 * time less its latency, else that estimate, and caps it at the context time.
 */
#include "platform/audio/web_heard_time.h"

#include <algorithm>
#include <cmath>

double HeardContextTime(const AudioClockReading& reading) {
    const double estimate = reading.contextTime - reading.outputLatency;
    double heard = estimate;
    if (reading.stampContextTime > 0 && reading.stampPerformanceTime > 0) {
        const double stamped =
            reading.stampContextTime + (reading.now - reading.stampPerformanceTime) / 1000;
        if (std::fabs(stamped - estimate) <= OutputStampTrustSeconds) heard = stamped;
    }
    return std::min(heard, reading.contextTime);
}
