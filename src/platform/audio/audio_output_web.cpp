// ---------------------------------------------------------------------------
// Audio output on Web Audio
// STANDS IN FOR: the sound output inside the outside audio library the show
//   was written for (its mixer thread and the system's audio device), in a
//   browser page.
// LIMITATIONS: the page has no threads (it must run from any static host,
//   so no SharedArrayBuffer): the fill callback runs on the page's one
//   thread, from a browser timer every few milliseconds and once per
//   animation frame, neither of which runs during a slow frame. So the sound
//   is mixed well ahead: at least half a second at once (more after a long
//   wait between two calls: half as much again as the longest seen, which
//   covers a page in the background, whose timers run once a second), grown
//   to thirty seconds a few chunks per call (twice the time since the last
//   call), so that no call is a long burst of mixing. A frame that holds the
//   page longer than the queue runs it dry. Each chunk becomes an
//   AudioBufferSourceNode started on the AudioContext's clock exactly where
//   the one before ends: the browser resamples it to the context's rate, and
//   the clock itself says which frame is being heard (getOutputTimestamp,
//   else currentTime less outputLatency). A chunk that comes after its start
//   time is an underrun: it starts at once, and the queue fills again from
//   there. Thirty seconds of sound in AudioBuffers take about 11 MB. The
//   AudioContext comes from the page (Module.audioContext, made in the
//   user's click, which lets it run); with none, one is made here and
//   resumed, which a browser may refuse until a click. Pausing drops the
//   sound not yet heard. Counters for the tests go to window.tesselStats:
//   audioFramesPlayed, underruns (added to, so a test may set it to zero),
//   soundGapMs, audioQueuedMs.
// DEPENDENCIES: emscripten (EM_JS), the browser's Web Audio API.
// ---------------------------------------------------------------------------
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio_output.h"

struct AudioOutput {
    int rate = 0;
    AudioFill fill = nullptr;
    void* context = nullptr;
    bool started = false;
    std::uint64_t handed = 0;    // frames written by fill
    std::uint64_t reported = 0;  // never runs backwards
    std::vector<std::int16_t> chunk;
};

namespace {

// 46 ms at 44.1 kHz: small against the lead, large enough that a chunk's
// conversion and node are cheap.
constexpr std::size_t ChunkFrames = 2048;
// Beyond the least lead, the fewest chunks one call may mix: about 0.2 s of
// sound, a few milliseconds of work, so a fast machine's frames never wait
// for it.
constexpr int GrowthChunksPerPump = 4;

AudioOutput* current = nullptr;

// clang-format off
EM_JS(int, WebAudioOpen, (int rate), {
    var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
    var ctx = Module.audioContext;
    var own = false;
    if (!ctx) {
        if (!Context) return 0;
        try {
            ctx = new Context({sampleRate: rate});
        } catch (e) {
            try { ctx = new Context(); } catch (e2) { return 0; }
        }
        own = true;
    }
    Module.tesselAudio = {
        ctx: ctx, own: own, rate: rate,
        // The context time where the next chunk starts; 0 before the first.
        nextTime: 0,
        // Scheduled chunks: {start (context seconds), first (stream frame), frames, node}.
        chunks: [],
        // Seconds queued: mixed at once below leastLead, grown up to fullLead.
        leastLead: 0.5, fullLead: 30.0, startMargin: 0.03,
        lastPump: 0, timer: 0, running: false
    };
    return 1;
});

EM_JS(void, WebAudioStart, (void), {
    var a = Module.tesselAudio;
    if (a.ctx.state === 'suspended' && a.ctx.resume) a.ctx.resume().catch(function() {});
    a.nextTime = 0;
    a.running = true;
    var pump = function() { if (a.running) Module['_TesselAudioPump'](); };
    a.timer = setInterval(pump, 4);
    var frame = function() {
        if (!a.running) return;
        pump();
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
});

// Stops the timers and every chunk not yet over.
EM_JS(void, WebAudioPause, (void), {
    var a = Module.tesselAudio;
    a.running = false;
    clearInterval(a.timer);
    a.chunks.forEach(function(chunk) {
        try { chunk.node.stop(); } catch (e) {}
        chunk.node.disconnect();
    });
    a.chunks = [];
    a.nextTime = 0;
    a.lastPump = 0;
});

EM_JS(void, WebAudioClose, (void), {
    var a = Module.tesselAudio;
    if (a.own && a.ctx.close) a.ctx.close().catch(function() {});
    delete Module.tesselAudio;
});

// Once per call of the pump: the chunks it may mix beyond the least lead,
// twice the time since the last call (so the queue grows however seldom the
// page gets to run) and at least fewChunks.
EM_JS(int, WebAudioBeginPump, (int chunkFrames, int fewChunks), {
    var a = Module.tesselAudio;
    var wall = performance.now();
    var gap = a.lastPump ? (wall - a.lastPump) / 1000 : 0;
    a.lastPump = wall;
    // The least lead outlasts half as much again the longest wait seen
    // between two calls (a slow frame, a page in the background whose
    // timers run once a second).
    a.leastLead = Math.min(Math.max(a.leastLead, gap * 1.5), a.fullLead);
    return Math.max(fewChunks, Math.ceil(2 * gap * a.rate / chunkFrames));
});

// 2: below the least lead (mix now, whatever it takes); 1: below the full
// lead (mix if this call may still grow it); 0: full.
EM_JS(int, WebAudioWantsMore, (void), {
    var a = Module.tesselAudio;
    if (a.nextTime === 0) return 2;
    var queued = a.nextTime - a.ctx.currentTime;
    if (queued < a.leastLead) return 2;
    return queued < a.fullLead ? 1 : 0;
});

// Plays `frames` interleaved 16-bit frames at pcm: the stream's frames from `first` on.
EM_JS(void, WebAudioSchedule, (const std::int16_t* pcm, int frames, double first), {
    var a = Module.tesselAudio;
    var ctx = a.ctx;
    var buffer = ctx.createBuffer(2, frames, a.rate);
    var left = buffer.getChannelData(0);
    var right = buffer.getChannelData(1);
    var base = pcm >> 1;
    for (var i = 0; i < frames; ++i) {
        left[i] = HEAP16[base + 2 * i] / 32768;
        right[i] = HEAP16[base + 2 * i + 1] / 32768;
    }
    var now = ctx.currentTime;
    var start = a.nextTime;
    if (start === 0) {
        start = now + a.startMargin;
    } else if (start < now) {
        // Came after its start time: the sound had a gap, which the show's
        // clock (clock_web.cpp) takes off its time to stay with the music.
        start = now + a.startMargin;
        Module.tesselSoundGapMs = (Module.tesselSoundGapMs || 0) + (start - a.nextTime) * 1000;
        if (typeof window !== 'undefined') {
            var stats = window.tesselStats || (window.tesselStats = {});
            stats.underruns = (stats.underruns || 0) + 1;
            stats.soundGapMs = Module.tesselSoundGapMs;
        }
    }
    var node = ctx.createBufferSource();
    node.buffer = buffer;
    node.connect(ctx.destination);
    node.start(start);
    // Rendered is not yet heard (the output's latency): a chunk leaves the
    // list once it is heard to its end, not when its node ends.
    node.onended = function() { node.disconnect(); };
    a.chunks.push({start: start, first: first, frames: frames, node: node});
    a.nextTime = start + frames / a.rate;
});

// The stream frame being heard now by the audio clock; -1 with nothing scheduled.
EM_JS(double, WebAudioHeardFrame, (void), {
    var a = Module.tesselAudio;
    var ctx = a.ctx;
    if (a.chunks.length === 0) return -1;
    var heard = ctx.currentTime - (ctx.outputLatency || ctx.baseLatency || 0);
    if (ctx.getOutputTimestamp) {
        var stamp = ctx.getOutputTimestamp();
        if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
            heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        }
    }
    heard = Math.min(heard, ctx.currentTime);
    // The last chunk stays: past its end the position is its end.
    while (a.chunks.length > 1 && heard >= a.chunks[1].start) a.chunks.shift();
    var position = a.chunks[0].first;
    for (var i = 0; i < a.chunks.length; ++i) {
        var chunk = a.chunks[i];
        if (heard < chunk.start) break;
        position = chunk.first + Math.min(chunk.frames, Math.floor((heard - chunk.start) * a.rate));
    }
    return position;
});

EM_JS(void, WebAudioStats, (double played), {
    if (typeof window === 'undefined') return;
    var a = Module.tesselAudio;
    var stats = window.tesselStats || (window.tesselStats = {});
    stats.audioFramesPlayed = played;
    stats.audioQueuedMs = Math.max(0, a.nextTime - a.ctx.currentTime) * 1000;
});
// clang-format on

std::uint64_t Played(AudioOutput& output) {
    const double heard = WebAudioHeardFrame();
    if (heard >= 0) {
        const auto frame = static_cast<std::uint64_t>(heard);
        output.reported = std::clamp(frame, output.reported, output.handed);
    }
    return output.reported;
}

}  // namespace

// Called by the page's timers; mixes up to the least lead, then grows the queue a little.
extern "C" EMSCRIPTEN_KEEPALIVE void TesselAudioPump() {
    AudioOutput* output = current;
    if (!output || !output->started) return;
    int growth = WebAudioBeginPump(static_cast<int>(ChunkFrames), GrowthChunksPerPump);
    for (;;) {
        const int wants = WebAudioWantsMore();
        if (wants == 0 || (wants == 1 && growth-- == 0)) break;
        output->fill(output->context, output->chunk.data(), ChunkFrames);
        WebAudioSchedule(output->chunk.data(), static_cast<int>(ChunkFrames),
                         static_cast<double>(output->handed));
        output->handed += ChunkFrames;
    }
    WebAudioStats(static_cast<double>(Played(*output)));
}

AudioOutput* OpenAudioOutput(int rate, AudioFill fill, void* context) {
    if (current || !WebAudioOpen(rate)) return nullptr;
    auto* output = new AudioOutput;
    output->rate = rate;
    output->fill = fill;
    output->context = context;
    output->chunk.resize(ChunkFrames * MusicOutputChannels);
    current = output;
    return output;
}

void StartAudioOutput(AudioOutput* output) {
    if (output->started) return;
    output->started = true;
    WebAudioStart();
    TesselAudioPump();
}

void PauseAudioOutput(AudioOutput* output) {
    if (!output->started) return;
    output->started = false;
    WebAudioPause();
    // What was dropped counts as passed, so the position stays within the stream.
    output->reported = output->handed;
}

// One thread: the fill never runs during a call of the player.
void LockAudioOutput(AudioOutput*) {}
void UnlockAudioOutput(AudioOutput*) {}

void CloseAudioOutput(AudioOutput* output) {
    PauseAudioOutput(output);
    WebAudioClose();
    current = nullptr;
    delete output;
}

std::uint64_t AudioOutputFramesPlayed(AudioOutput* output) {
    return output->started ? Played(*output) : output->reported;
}
