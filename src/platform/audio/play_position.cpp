#include "platform/audio/play_position.h"

#include <algorithm>
#include <cmath>

void CallbackPlayClock::OnRequest(std::uint64_t handedSoFar, double seconds) {
    std::lock_guard lock(mutex);
    requested = true;
    handed = handedSoFar;
    requestSeconds = seconds;
}

std::uint64_t CallbackPlayClock::Played(double seconds) {
    std::lock_guard lock(mutex);
    if (!requested) return reported;
    // At the request the device was still playing the last `heldFrames`
    // frames it had; it gets through at most those before it asks again.
    const std::uint64_t atRequest = handed > heldFrames ? handed - heldFrames : 0;
    const double since = std::max(0.0, seconds - requestSeconds);
    const auto sinceFrames = static_cast<std::uint64_t>(std::floor(since * rate));
    const std::uint64_t estimate = std::min(atRequest + sinceFrames, handed);
    reported = std::max(reported, estimate);
    return reported;
}
