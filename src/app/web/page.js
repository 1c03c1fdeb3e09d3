// The page around the show: it loads the program, runs one fresh instance
// of it per showing at the size asked for (?size=1080 for 1920x1080, else
// 1280x720), draws the program's message boxes as dialogs (answered
// with the mouse or the keys Y, N, Return and Esc), starts the sound and
// full screen in the click or key press that answers the start-up question
// (browsers allow both only there), and goes back to its start when a
// showing ends. #t=SECONDS starts the show at that time.
//
// window.tesselStats tells whoever watches (the tests) how it goes: the
// page keeps state and resets the counts for each showing; the program
// counts frames, show time, the sound and its syncs there
// (src/platform/page/page_stats_web.js).
'use strict';

(() => {
    const params = new URLSearchParams(window.location.search);
    const build = 'tessel';
    const sizeArguments = params.get('size') === '1080' ? ['--size=1080'] : [];

    const stats = {
        syncLateMs: [],
        state: 'question',
        showings: 0,  // showings that have ended, whichever way
    };
    resetStats();
    window.tesselStats = stats;

    const stage = document.getElementById('stage');
    const dialog = document.getElementById('dialog');
    const notice = document.getElementById('notice');

    let audioContext = null;
    let compiled = null;  // the program's WebAssembly module, compiled once
    let current = null;   // the running showing's module object

    // Everything the program counts, back to nothing.
    function resetStats() {
        stats.frames = 0;
        stats.audioFramesPlayed = 0;
        stats.audioQueuedMs = 0;
        stats.underruns = 0;
        stats.soundGapMs = 0;
        stats.syncsDelivered = 0;
        stats.syncLateMs.length = 0;
        stats.showTime = 0;
        stats.frameGapMaxMs = 0;
        delete stats.lastFrameAt;
    }

    function showNotice(text) {
        notice.textContent = text;
        notice.hidden = false;
    }

    // The sound may only start in a user's gesture: made (or woken) here, in
    // the handler of the answer, and handed to the running program, which
    // makes none of its own.
    function startAudio() {
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        try {
            if (!audioContext) audioContext = new AudioContextClass();
            if (audioContext.state !== 'running') audioContext.resume().catch(() => {});
        } catch (error) {
            console.error('tessel: no sound:', error);
            return;
        }
        if (current) current.audioContext = audioContext;
    }

    function enterFullScreen() {
        if (document.fullscreenElement || !stage.requestFullscreen) return;
        stage.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
    }

    // A box with a caption, a text and buttons; resolves with the value of
    // the button chosen. onChoose runs inside the click or key handler itself,
    // while the browser still counts it as the user's gesture.
    // buttons: [{id, label, keys: [KeyboardEvent.key, ...], value}]
    function openDialog(caption, text, buttons, onChoose) {
        return new Promise((resolve) => {
            document.getElementById('dialog-caption').textContent = caption;
            document.getElementById('dialog-text').textContent = text;
            const row = document.getElementById('dialog-buttons');
            row.replaceChildren();

            const choose = (value) => {
                document.removeEventListener('keydown', onKey, true);
                dialog.hidden = true;
                row.replaceChildren();
                if (onChoose) onChoose(value);
                resolve(value);
            };
            const onKey = (event) => {
                const button = buttons.find((b) => b.keys.includes(event.key));
                if (!button) return;
                event.preventDefault();
                event.stopPropagation();
                choose(button.value);
            };

            for (const b of buttons) {
                const element = document.createElement('button');
                element.type = 'button';
                element.id = b.id;
                element.textContent = b.label;
                element.addEventListener('click', () => choose(b.value));
                row.append(element);
            }
            document.addEventListener('keydown', onKey, true);
            dialog.hidden = false;
            row.firstChild.focus({preventScroll: true});
        });
    }

    // The program's AskYesNo: Y or Return for Yes, N or Esc for No, as the
    // native box on Linux.
    function askYesNo(caption, text) {
        stats.state = 'question';
        const buttons = [
            {id: 'answer-yes', label: 'Yes', keys: ['y', 'Y', 'Enter'], value: true},
            {id: 'answer-no', label: 'No', keys: ['n', 'N', 'Escape'], value: false},
        ];
        return openDialog(caption, text, buttons, (yes) => {
            startAudio();
            if (yes) enterFullScreen();
        });
    }

    // The program's ShowMessage: a warning with OK. After a failed start the
    // page goes back to its start once it is read.
    async function showMessage(caption, text) {
        const ok = [{id: 'answer-ok', label: 'OK', keys: ['Enter', 'Escape', ' '], value: true}];
        await openDialog(caption, text, ok);
        if (stats.state === 'failed') window.setTimeout(startShowing, 0);
    }

    // Also the program's, when its show leaves full screen.
    function leaveFullScreen() {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    }

    function onShowState(state) {
        if (state !== 'ended' && state !== 'failed') return;
        leaveFullScreen();
        if (state !== 'ended') return;
        stats.showings += 1;
        window.setTimeout(startShowing, 0);
    }

    // Full screen is asked for in the answer's handler and arrives later: a
    // start that failed meanwhile must not leave the page in it.
    document.addEventListener('fullscreenchange', () => {
        if (stats.state !== 'loading' && stats.state !== 'playing') leaveFullScreen();
    });

    function seekArguments() {
        const match = /^#t=(\d+(?:\.\d+)?)$/.exec(window.location.hash);
        return match ? ['--t=' + match[1]] : [];
    }

    function compileProgram() {
        if (!compiled) {
            const url = build + '.wasm';
            const fromBytes = () => fetch(url)
                                        .then((response) => {
                                            if (!response.ok)
                                                throw new Error(url + ': ' + response.status);
                                            return response.arrayBuffer();
                                        })
                                        .then((bytes) => WebAssembly.compile(bytes));
            // Streaming needs the server to call it application/wasm.
            compiled = WebAssembly.compileStreaming ?
                WebAssembly.compileStreaming(fetch(url)).catch(fromBytes) :
                fromBytes();
            compiled.catch(() => {
                compiled = null;
            });
        }
        return compiled;
    }

    // Each showing draws on a canvas of its own: a WebGL context lives as
    // long as its canvas, and a new instance must not find the last one's.
    function freshCanvas() {
        const old = document.getElementById('canvas');
        const canvas = document.createElement('canvas');
        canvas.id = 'canvas';
        canvas.width = old.width;
        canvas.height = old.height;
        canvas.tabIndex = -1;
        old.replaceWith(canvas);
        return canvas;
    }

    function fail(text) {
        stats.state = 'failed';
        showNotice(text);
    }

    function startShowing() {
        resetStats();
        notice.hidden = true;
        const module = {
            canvas: freshCanvas(),
            arguments: sizeArguments.concat(seekArguments()),
            askYesNo,
            showMessage,
            leaveFullScreen,
            onShowState,
            print: (text) => console.log(text),
            printErr: (text) => console.error(text),
            instantiateWasm(imports, receive) {
                compileProgram()
                    .then(
                        (wasm) => WebAssembly.instantiate(wasm, imports)
                                      .then((instance) => receive(instance, wasm)))
                    .catch((error) => fail('The show could not start: ' + error.message));
                return {};
            },
        };
        if (audioContext) module.audioContext = audioContext;
        current = module;
        window.createTessel(module).catch((error) => {
            fail('The show could not start: ' + (error && error.message || error));
        });
    }

    function loadProgram() {
        if (typeof WebAssembly !== 'object') {
            fail('This browser cannot run the show: it has no WebAssembly.');
            return;
        }
        const script = document.createElement('script');
        script.src = build + '.js';
        script.onload = startShowing;
        script.onerror = () => fail('The show could not be loaded (' + script.src + ').');
        document.body.append(script);
    }

    loadProgram();
})();
