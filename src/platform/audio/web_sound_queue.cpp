#include "platform/audio/web_sound_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

int WebSoundQueue::BeginPump(double wallMilliseconds) {
    const double gap = lastPump != 0 ? (wallMilliseconds - lastPump) / 1000 : 0;
    lastPump = wallMilliseconds;
    // The least lead outlasts half as much again the longest wait seen
    // between two calls (a slow frame, a page in the background whose timers
    // run once a second).
    leastLead = std::min(std::max(leastLead, gap * 1.5), FullLeadSeconds);
    // Twice the time since the last call, so that the queue grows however
    // seldom the page gets to run (held within an int for a page away for
    // years).
    const double growth = std::ceil(2 * gap * rate / ChunkFrames);
    growthLeft =
        std::max(GrowthChunksPerPump,
                 static_cast<int>(std::min(growth, double{std::numeric_limits<int>::max()})));
    return growthLeft;
}

bool WebSoundQueue::WantsChunk(double contextTime) {
    if (nextTime == 0) return true;
    const double queued = nextTime - contextTime;
    if (queued < leastLead) return true;
    if (queued >= FullLeadSeconds || growthLeft == 0) return false;
    --growthLeft;
    return true;
}

double WebSoundQueue::Schedule(double contextTime, double first, int frames) {
    double start = nextTime;
    if (start == 0) {
        start = contextTime + StartMarginSeconds;
    } else if (start < contextTime) {
        start = contextTime + StartMarginSeconds;
        soundGapMs += (start - nextTime) * 1000;
        ++underruns;
    }
    chunks.push_back(Chunk{start, first, frames});
    nextTime = start + static_cast<double>(frames) / rate;
    return start;
}

double WebSoundQueue::HeardFrame(double heardTime) {
    if (chunks.empty()) return -1;
    // Rendered is not yet heard (the output's latency): a chunk leaves once
    // it is heard to its end, not when its node ends. The last one stays.
    while (chunks.size() > 1 && heardTime >= chunks[1].start) chunks.pop_front();
    double position = chunks.front().first;
    for (const Chunk& chunk : chunks) {
        if (heardTime < chunk.start) break;
        position = chunk.first + std::min(static_cast<double>(chunk.frames),
                                          std::floor((heardTime - chunk.start) * rate));
    }
    return position;
}

double WebSoundQueue::LostMilliseconds(double wallMilliseconds, double heardTime) {
    const double offset = wallMilliseconds - heardTime * 1000;
    if (!clocksSeen) {
        clocksSeen = true;
        clockOffsetMs = offset;
    }
    // Measured afresh each time, never summed in steps: the jitter of the
    // context's clock cannot pile up, and a stall is seen whole at the first
    // reading after it, before any chunk is mixed.
    const double stalled = offset - clockOffsetMs;
    if (std::abs(stalled - stalledMs) > ClockJitterMilliseconds) stalledMs = stalled;
    // The listener has heard the last chunk to its end and waits for the
    // next: the gap so far, which Schedule counts whole once it comes.
    const double ongoingGap =
        nextTime != 0 && heardTime > nextTime ? (heardTime - nextTime) * 1000 : 0;
    return soundGapMs + ongoingGap + stalledMs;
}

void WebSoundQueue::Clear() {
    chunks.clear();
    nextTime = 0;
    lastPump = 0;
}

double WebSoundQueue::QueuedMilliseconds(double contextTime) const {
    return std::max(0.0, nextTime - contextTime) * 1000;
}
