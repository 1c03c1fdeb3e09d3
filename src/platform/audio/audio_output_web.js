// What the browser's audio output (audio_output_web.cpp) asks of Web Audio;
// the queue's policy is C++ (web_sound_queue.h), and only what touches the
// AudioContext is here. The context is the page's (Module.audioContext, made
// in the click that lets it run, src/app/web/page.js).
mergeInto(LibraryManager.library, {
    // nodes: the chunks' AudioBufferSourceNodes not yet ended.
    // asksOutput: whether the context's output is asked where its sound is
    // heard (below).
    $tesselAudio: {context: null, nodes: null, asksOutput: true},

    // 1 with the page's context taken, 0 with none.
    WebAudioOpen__deps: ['$tesselAudio', 'WebAudioStopAll', 'WebAudioClose'],
    WebAudioOpen: function() {
        const context = Module['audioContext'];
        if (!context) return 0;
        tesselAudio.context = context;
        tesselAudio.nodes = new Set();
        // For the page, when the showing ends whichever way: the context is
        // the page's and goes on, this showing's chunks must not.
        Module['tesselReleaseSound'] = () => {
            if (tesselAudio.nodes) _WebAudioStopAll();
            _WebAudioClose();
        };
        // Gecko answers outputLatency and getOutputTimestamp() by asking its
        // audio stream in another process, and on Linux with PulseAudio that
        // question was seen to deadlock the page's process for good when it
        // met the sound server's callback (Firefox 153, a few seconds into
        // the show). There the context's own time, less its base latency,
        // stands for the time heard: a few tens of milliseconds early.
        tesselAudio.asksOutput = !/\bGecko\/\d/.test(navigator.userAgent);
        return 1;
    },

    // A context the browser holds suspended runs once the page was clicked.
    WebAudioWake__deps: ['$tesselAudio'],
    WebAudioWake: function() {
        const context = tesselAudio.context;
        if (context.state === 'suspended' && context.resume) context.resume().catch(() => {});
    },

    WebAudioTime__deps: ['$tesselAudio'],
    WebAudioTime: function() { return tesselAudio.context.currentTime; },

    // 1 where the context's time is to be carried on by the page's clock
    // (web_context_clock.h): Gecko, which moves it only between the page's
    // tasks, while the context runs.
    WebAudioTimeIsCarried__deps: ['$tesselAudio'],
    WebAudioTimeIsCarried: function() {
        return !tesselAudio.asksOutput && tesselAudio.context.state === 'running' ? 1 : 0;
    },

    // What the context tells of the time reaching the listener, into an
    // AudioClockReading at `reading` (web_heard_time.h, which judges it):
    // its time, its latency, its output timestamp where it has one, now.
    WebAudioClockReading__deps: ['$tesselAudio'],
    WebAudioClockReading: function(reading) {
        const context = tesselAudio.context;
        const asks = tesselAudio.asksOutput;
        const stamp = asks && context.getOutputTimestamp ? context.getOutputTimestamp() : {};
        const at = reading >> 3;
        HEAPF64[at] = context.currentTime;
        HEAPF64[at + 1] = (asks && context.outputLatency) || context.baseLatency || 0;
        HEAPF64[at + 2] = stamp.contextTime || 0;
        HEAPF64[at + 3] = stamp.performanceTime || 0;
        HEAPF64[at + 4] = performance.now();
    },

    // Plays `frames` interleaved 16-bit stereo frames at pcm from `start` on
    // the context's clock; the browser resamples them to the context's rate.
    WebAudioPlay__deps: ['$tesselAudio'],
    WebAudioPlay: function(pcm, frames, rate, start) {
        const context = tesselAudio.context;
        const buffer = context.createBuffer(2, frames, rate);
        const left = buffer.getChannelData(0);
        const right = buffer.getChannelData(1);
        const base = pcm >> 1;
        for (let i = 0; i < frames; ++i) {
            left[i] = HEAP16[base + 2 * i] / 32768;
            right[i] = HEAP16[base + 2 * i + 1] / 32768;
        }
        const node = context.createBufferSource();
        node.buffer = buffer;
        node.connect(context.destination);
        node.start(start);
        const nodes = tesselAudio.nodes;
        nodes.add(node);
        node.onended = () => {
            node.disconnect();
            nodes.delete(node);
        };
    },

    // Silences every chunk not yet over.
    WebAudioStopAll__deps: ['$tesselAudio'],
    WebAudioStopAll: function() {
        tesselAudio.nodes.forEach((node) => {
            // Its handler is a closure of this instance, and an engine may
            // keep a stopped node (and so the instance) until its end event,
            // which a disconnected node need not get.
            node.onended = null;
            try {
                node.stop();
            } catch (e) {
            }
            node.disconnect();
        });
        tesselAudio.nodes.clear();
    },

    // The context stays the page's, for its next showing.
    WebAudioClose__deps: ['$tesselAudio'],
    WebAudioClose: function() {
        tesselAudio.context = null;
        tesselAudio.nodes = null;
        Module['tesselReleaseSound'] = null;
    },
});
