// ---------------------------------------------------------------------------
// Audio output on Web Audio
// STANDS IN FOR: the sound output inside the outside audio library the show
//   was written for (its mixer thread and the system's audio device), in a
//   browser page.
// LIMITATIONS: the page has no threads (it must run from any static host,
//   so no SharedArrayBuffer): the fill callback runs on the page's one
//   thread, at the page's beat (page_tick_web.h: a browser timer every few
//   milliseconds and once per animation frame, the sound first), which
//   never runs during a slow frame. So the sound
//   is mixed well ahead, up to thirty seconds, by the queue's rules
//   (web_sound_queue.h); a frame that holds the page longer than the queue
//   runs it dry. Each chunk becomes an AudioBufferSourceNode started on the
//   AudioContext's clock exactly where the one before ends: the browser
//   resamples it to the context's rate, and the clock itself says which
//   frame is being heard (getOutputTimestamp, else currentTime less
//   outputLatency). A chunk that comes after its start time is an underrun:
//   it starts at once, and the gap is added to what the show's clock takes
//   off (audio_output_web.h). So is the time the context's clock stood still
//   while the page's ran: a browser that freezes a page in the background
//   (phones do) stops its audio too, and the sound goes on from where it
//   stopped; the picture waits for it rather than the music being skipped
//   to the picture (audio_output.h). The AudioContext is the page's
//   (Module.audioContext, made in the user's click, which lets it run): with
//   none there is no output. Pausing drops the sound not yet heard. The
//   sound's counters are reported (heard, gap: show_report.h).
// DEPENDENCIES: emscripten (--js-library audio_output_web.js), the page's
//   beat (page_tick_web.cpp), the browser's Web Audio API, the sound queue
//   (web_sound_queue.cpp), the context's time as the page takes it
//   (web_context_clock.cpp), the show's report (platform/report/show_report.h).
// ---------------------------------------------------------------------------
#include "platform/audio/audio_output_web.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/web_context_clock.h"
#include "platform/audio/web_heard_time.h"
#include "platform/audio/web_sound_queue.h"
#include "platform/page/page_tick_web.h"
#include "platform/report/show_report.h"

// audio_output_web.js
extern "C" {
int WebAudioOpen();
void WebAudioWake();
double WebAudioTime();
int WebAudioTimeIsCarried();
void WebAudioClockReading(AudioClockReading* reading);
void WebAudioPlay(const std::int16_t* pcm, int frames, int rate, double start);
void WebAudioStopAll();
void WebAudioClose();
}

struct AudioOutput {
    explicit AudioOutput(int rate) : rate(rate), queue(rate) {}

    int rate;
    AudioFill fill = nullptr;
    void* context = nullptr;
    bool started = false;
    std::uint64_t handed = 0;    // frames written by fill
    std::uint64_t reported = 0;  // never runs backwards
    std::vector<std::int16_t> chunk;
    WebSoundQueue queue;
};

namespace {

AudioOutput* current = nullptr;

// audio_output_web.js writes the reading as five doubles in a row.
static_assert(sizeof(AudioClockReading) == 5 * sizeof(double));

CarriedContextClock contextClock;

// The context's time now, carried where the browser moves it only between
// the page's tasks.
double ContextTime(double currentTime, double nowMilliseconds) {
    if (!WebAudioTimeIsCarried()) {
        contextClock.Forget();
        return currentTime;
    }
    return contextClock.Now(currentTime, nowMilliseconds);
}

double WebAudioContextTime() {
    return ContextTime(WebAudioTime(), emscripten_get_now());
}

double WebAudioHeardTime() {
    AudioClockReading reading;
    WebAudioClockReading(&reading);
    reading.contextTime = ContextTime(reading.contextTime, reading.now);
    return HeardContextTime(reading);
}
double closedOutputsGapMs = 0;
double closedOutputsStalledMs = 0;

std::uint64_t Played(AudioOutput& output) {
    if (!output.queue.Empty()) {
        const double heard = output.queue.HeardFrame(WebAudioHeardTime());
        const auto frame = static_cast<std::uint64_t>(heard);
        output.reported = std::clamp(frame, output.reported, output.handed);
    }
    return output.reported;
}

// Mixes up to the least lead, then grows the queue a little.
void Pump() {
    AudioOutput* output = current;
    if (!output || !output->started) return;
    WebSoundQueue& queue = output->queue;
    queue.BeginPump(emscripten_get_now());
    while (queue.WantsChunk(WebAudioContextTime())) {
        output->fill(output->context, output->chunk.data(), WebSoundQueue::ChunkFrames);
        const int underruns = queue.Underruns();
        const double start = queue.Schedule(
            WebAudioContextTime(), static_cast<double>(output->handed), WebSoundQueue::ChunkFrames);
        if (queue.Underruns() != underruns) {
            ReportGap(closedOutputsGapMs + queue.SoundGapMilliseconds());
        }
        WebAudioPlay(output->chunk.data(), WebSoundQueue::ChunkFrames, output->rate, start);
        output->handed += WebSoundQueue::ChunkFrames;
    }
    const double played = static_cast<double>(Played(*output));
    ReportHeard(played, queue.QueuedMilliseconds(WebAudioContextTime()));
}

}  // namespace

double TotalSoundGapMilliseconds() {
    const double closed = closedOutputsGapMs + closedOutputsStalledMs;
    if (!current) return closed;
    return closed + current->queue.LostMilliseconds(emscripten_get_now(), WebAudioHeardTime());
}

AudioOutput* OpenAudioOutput(int rate, AudioFill fill, void* context) {
    if (current || !WebAudioOpen()) return nullptr;
    contextClock.Forget();
    auto* output = new AudioOutput(rate);
    output->fill = fill;
    output->context = context;
    output->chunk.resize(WebSoundQueue::ChunkFrames * MusicOutputChannels);
    current = output;
    return output;
}

void StartAudioOutput(AudioOutput* output) {
    if (output->started) return;
    output->started = true;
    WebAudioWake();
    SetPageTickJob(PageTickJob::SoundPump, Pump);
    Pump();
}

void PauseAudioOutput(AudioOutput* output) {
    if (!output->started) return;
    output->started = false;
    SetPageTickJob(PageTickJob::SoundPump, nullptr);
    WebAudioStopAll();
    output->queue.Clear();
    // What was dropped counts as passed, so the position stays within the stream.
    output->reported = output->handed;
}

// One thread: the fill never runs during a call of the player.
void LockAudioOutput(AudioOutput*) {}
void UnlockAudioOutput(AudioOutput*) {}

void CloseAudioOutput(AudioOutput* output) {
    PauseAudioOutput(output);
    WebAudioClose();
    closedOutputsGapMs += output->queue.SoundGapMilliseconds();
    closedOutputsStalledMs += output->queue.StalledMilliseconds();
    current = nullptr;
    delete output;
}

std::uint64_t AudioOutputFramesPlayed(AudioOutput* output) {
    return output->started ? Played(*output) : output->reported;
}
