// What the browser's audio output (audio_output_web.cpp) asks of Web Audio;
// the queue's policy is C++ (web_sound_queue.h), and only what touches the
// AudioContext is here. The context is the page's (Module.audioContext, made
// in the click that lets it run, src/app/web/page.js).
mergeInto(LibraryManager.library, {
    // nodes: the chunks' AudioBufferSourceNodes not yet ended.
    $tesselAudio: {context: null, nodes: null},

    // 1 with the page's context taken, 0 with none.
    WebAudioOpen__deps: ['$tesselAudio'],
    WebAudioOpen: function() {
        const context = Module['audioContext'];
        if (!context) return 0;
        tesselAudio.context = context;
        tesselAudio.nodes = new Set();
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

    // The context time reaching the listener now: the output's timestamp,
    // else the context's time less its latency; never ahead of currentTime.
    WebAudioHeardTime__deps: ['$tesselAudio'],
    WebAudioHeardTime: function() {
        const context = tesselAudio.context;
        let heard = context.currentTime - (context.outputLatency || context.baseLatency || 0);
        if (context.getOutputTimestamp) {
            const stamp = context.getOutputTimestamp();
            if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
                heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
            }
        }
        return Math.min(heard, context.currentTime);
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
    },
});
