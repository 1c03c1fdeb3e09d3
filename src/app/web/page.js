// The page around the show: it loads the program (showing the download's
// progress), runs one fresh instance of it per showing at the size asked for
// (?size=1080 for 1920x1080, else 1280x720), draws the program's message
// boxes as dialogs (answered with the mouse or the keys Y, N, Return and Esc;
// Return answers with the focused button), starts the sound and full screen
// in the click or key press that answers the start-up question (browsers
// allow both only in a gesture), and goes back to its start when a showing
// ends. #t=SECONDS starts the first showing at that time.
//
// window.tesselStats tells whoever watches (the tests) how it goes: the
// page keeps state and resets the counts for each showing; the program
// counts frames, show time, the sound and its syncs there
// (src/platform/page/page_stats_web.js).
'use strict';

(() => {
    // The show's length in seconds (ShowLengthSeconds, src/demo/show_state.h).
    const SHOW_SECONDS = 140;

    const params = new URLSearchParams(window.location.search);
    const build = 'tessel';
    const sizeArguments = params.get('size') === '1080' ? ['--size=1080'] : [];
    const pageTitle = document.title;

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
    const loading = document.getElementById('loading');
    const loadingText = document.getElementById('loading-text');
    const loadingBar = document.getElementById('loading-bar');
    const rotateHint = document.getElementById('rotate-hint');

    let audioContext = null;
    let compiled = null;  // the program's WebAssembly module, compiled once
    let current = null;   // the running showing's module object
    // The address's seek, for the first showing only: "watch again" starts
    // at the beginning.
    let seek = seekFromAddress(window.location.hash);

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
        stats.syncLookGapMaxMs = 0;
        delete stats.lastSyncLookAt;
        delete stats.answer;
    }

    function showNotice(text) {
        notice.textContent = text;
        notice.hidden = false;
    }

    // #t=SECONDS: {seconds} for a time in the show, {error} for anything
    // else the address asks for, {seconds: 0} with no #t= at all.
    function seekFromAddress(hash) {
        const match = /^#t=(.*)$/.exec(hash);
        if (!match) return {seconds: 0};
        const text = decodeURIComponent(match[1]);
        const seconds = /^[+-]?\d+(\.\d+)?$/.test(text) ? Number(text) : NaN;
        if (Number.isNaN(seconds)) {
            return {seconds: 0, error: `"#t=${text}" is not a time in the show.`};
        }
        if (seconds < 0) {
            return {seconds: 0, error: `#t=${text} is before the show's start.`};
        }
        if (seconds >= SHOW_SECONDS) {
            return {
                seconds: 0,
                error: `The show is ${SHOW_SECONDS} seconds long: #t=${text} is past its end.`,
            };
        }
        return {seconds};
    }

    function seekArguments() {
        const seconds = seek.seconds;
        seek = {seconds: 0};
        return seconds > 0 ? ['--t=' + seconds] : [];
    }

    // Whether the event being handled lets the page start sound: browsers
    // count a click and most keys as the user's gesture, but not Esc. A
    // browser that cannot tell is trusted to.
    function canStartSound() {
        return !navigator.userActivation || navigator.userActivation.isActive;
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
            console.warn('tessel: no sound:', error);
            return;
        }
        if (current) current.audioContext = audioContext;
    }

    function enterFullScreen() {
        if (document.fullscreenElement || !stage.requestFullscreen) return;
        stage.requestFullscreen({navigationUI: 'hide'})
            .then(() => {
                // A phone held upright shows the wide picture a third of its
                // height: turn it where the browser lets the page.
                if (screen.orientation && screen.orientation.lock) {
                    return screen.orientation.lock('landscape');
                }
            })
            .catch(() => {})
            .finally(updateRotateHint);
    }

    // On a touch screen held upright, while the show plays: say to turn it.
    function updateRotateHint() {
        const upright = window.innerHeight > window.innerWidth;
        const touch = window.matchMedia('(pointer: coarse)').matches;
        rotateHint.hidden = !(upright && touch && stats.state === 'playing');
    }
    window.addEventListener('resize', updateRotateHint);

    // A box with a caption, a text and buttons; resolves with the value of
    // the button chosen. onChoose runs inside the click or key handler itself,
    // while the browser still counts it as the user's gesture; it may return
    // other contents ({caption, text, buttons}) for the box to show instead of
    // closing. The focused button is marked, Tab and Shift+Tab go round the
    // buttons, Return and Space choose the focused one.
    // buttons: [{id, label, keys: [KeyboardEvent.key, ...] or '*' for any
    // but Esc, Tab and the modifiers, value}]
    const NOT_ANY_KEY = ['Escape', 'Shift', 'Control', 'Alt', 'Meta', 'CapsLock'];
    function openDialog(caption, text, buttons, onChoose) {
        return new Promise((resolve) => {
            const row = document.getElementById('dialog-buttons');
            let shown = [];

            const show = (contents) => {
                document.getElementById('dialog-caption').textContent = contents.caption;
                document.getElementById('dialog-text').textContent = contents.text;
                row.replaceChildren();
                shown = contents.buttons;
                for (const b of shown) {
                    const element = document.createElement('button');
                    element.type = 'button';
                    element.id = b.id;
                    element.textContent = b.label;
                    element.addEventListener('click', (event) => {
                        event.stopPropagation();
                        choose(b.value);
                    });
                    row.append(element);
                }
                // A box that asks for any key takes a click anywhere too.
                dialog.onclick = shown[0].keys === '*' ? () => choose(shown[0].value) : null;
                dialog.hidden = false;
                row.firstChild.focus({preventScroll: true});
            };
            const choose = (value) => {
                const instead = onChoose ? onChoose(value) : null;
                if (instead) {
                    show(instead);
                    return;
                }
                document.removeEventListener('keydown', onKey, true);
                dialog.onclick = null;
                dialog.hidden = true;
                row.replaceChildren();
                resolve(value);
            };
            const focusedButton = () => {
                const index = Array.prototype.indexOf.call(row.children, document.activeElement);
                return index >= 0 ? index : -1;
            };
            const onKey = (event) => {
                const focused = focusedButton();
                let chosen = null;
                if (event.key === 'Tab') {
                    const count = row.children.length;
                    const from = focused >= 0 ? focused : 0;
                    const next = (from + (event.shiftKey ? count - 1 : 1)) % count;
                    row.children[next].focus({preventScroll: true});
                } else if ((event.key === 'Enter' || event.key === ' ') && focused >= 0) {
                    chosen = shown[focused];
                } else {
                    chosen = shown.find(
                        (b) => b.keys === '*' ? !NOT_ANY_KEY.includes(event.key) :
                                                b.keys.includes(event.key));
                    if (!chosen) return;
                }
                event.preventDefault();
                event.stopPropagation();
                if (chosen) choose(chosen.value);
            };

            document.addEventListener('keydown', onKey, true);
            show({caption, text, buttons});
        });
    }

    // The program's AskYesNo: Y or Return for Yes, N or Esc for No, as the
    // native box on Linux. An answer by a key the browser does not let start
    // sound (Esc) is kept, and the box asks for one more key or click to
    // start the show with its sound.
    function askYesNo(caption, text) {
        stats.state = 'question';
        const buttons = [
            {id: 'answer-yes', label: 'Yes', keys: ['y', 'Y', 'Enter'], value: true},
            {id: 'answer-no', label: 'No', keys: ['n', 'N', 'Escape'], value: false},
        ];
        return openDialog(caption, text, buttons, (yes) => {
            if (!canStartSound()) {
                stats.state = 'waiting for sound';
                return {
                    caption,
                    text: 'Press a key or click to start the show with its sound.',
                    buttons: [{id: 'answer-start', label: 'Start', keys: '*', value: yes}],
                };
            }
            stats.answer = yes;
            startAudio();
            if (yes) enterFullScreen();
            return null;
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
        if (state === 'playing') {
            updateRotateHint();
            warnIfSilent();
        }
        if (state !== 'ended' && state !== 'failed') return;
        rotateHint.hidden = true;
        leaveFullScreen();
        document.title = pageTitle;
        if (state !== 'ended') return;
        stats.showings += 1;
        window.setTimeout(startShowing, 0);
    }

    // The page never plays a silent show without saying so: a browser may
    // keep the sound from starting whatever the page does.
    function warnIfSilent() {
        window.setTimeout(() => {
            if (stats.state !== 'playing' || (audioContext && audioContext.state === 'running')) {
                return;
            }
            showNotice('The show plays without sound: this browser did not let it start.');
        }, 2000);
    }

    // Some browsers suspend the sound of a page sent to the background and
    // leave it so; the show's picture waits for its sound, so wake it.
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible' && audioContext &&
            audioContext.state === 'suspended') {
            audioContext.resume().catch(() => {});
        }
    });

    // Full screen is asked for in the answer's handler and arrives later: a
    // start that failed meanwhile must not leave the page in it.
    document.addEventListener('fullscreenchange', () => {
        if (stats.state !== 'loading' && stats.state !== 'playing') leaveFullScreen();
    });

    function megabytes(bytes) { return (bytes / 1e6).toFixed(1); }

    function showProgress(received, total) {
        loading.hidden = false;
        if (total > 0) {
            loadingBar.max = total;
            loadingBar.value = Math.min(received, total);
            loadingText.textContent =
                `Loading the show: ${megabytes(received)} of ${megabytes(total)} MB`;
        } else {
            loadingBar.removeAttribute('value');
            loadingText.textContent = `Loading the show: ${megabytes(received)} MB`;
        }
    }

    // The program's bytes as they arrive, counted for the progress bar. The
    // length is the response's own only when it is not compressed.
    function countedResponse(response) {
        const encoded = response.headers.get('Content-Encoding');
        const total = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
        let received = 0;
        showProgress(0, total);
        if (!response.body || !window.ReadableStream) return response;
        const reader = response.body.getReader();
        const counted = new ReadableStream({
            async pull(controller) {
                const {done, value} = await reader.read();
                if (done) {
                    controller.close();
                    return;
                }
                received += value.byteLength;
                showProgress(received, total);
                controller.enqueue(value);
            },
        });
        return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
    }

    function download(url) {
        return fetch(url).then(
            (response) => {
                if (!response.ok) {
                    throw new Error(`${url} could not be downloaded (${response.status} ${
                        response.statusText}). Reload the page to try again.`);
                }
                return countedResponse(response);
            },
            () => {
                throw new Error(
                    `${url} could not be downloaded: the connection failed. ` +
                    'Check it and reload the page.');
            });
    }

    function compileProgram() {
        if (!compiled) {
            const url = build + '.wasm';
            compiled = download(url)
                           .then(
                               (response) => WebAssembly.compileStreaming ?
                                   WebAssembly.compileStreaming(response) :
                                   response.arrayBuffer().then((b) => WebAssembly.compile(b)))
                           .finally(() => {
                               loading.hidden = true;
                           });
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
        loading.hidden = true;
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

    // A seek the show cannot make is said, and the show offered from its start.
    function firstShowing() {
        if (!seek.error) {
            startShowing();
            return;
        }
        stats.state = 'bad seek';
        const start = [{id: 'answer-start', label: 'Play from the start', keys: '*', value: true}];
        openDialog('Tessel', seek.error, start).then(startShowing);
    }

    // The program is built for WebAssembly with SIMD: an engine without it
    // would refuse to compile it with a message no visitor can read. The
    // smallest module with a vector instruction tells: () -> v128, made by
    // i8x16.splat of a zero.
    function hasWasmSimd() {
        const module = [
            0, 97, 115, 109, 1,  0, 0, 0, 1, 5,  1, 96,  0,  1, 123,
            3, 2,  1,   0,   10, 8, 1, 6, 0, 65, 0, 253, 15, 11
        ];
        try {
            return WebAssembly.validate(new Uint8Array(module));
        } catch (error) {
            return false;
        }
    }

    function loadProgram() {
        if (window.location.protocol === 'file:') {
            fail(
                'This page must be served over HTTP, not opened from a disk: browsers ' +
                'do not let a page read its program from there. Serve its folder (make ' +
                'serve-web, or python3 -m http.server in it) and open the address given.');
            return;
        }
        if (typeof WebAssembly !== 'object') {
            fail('This browser cannot run the show: it has no WebAssembly.');
            return;
        }
        if (!hasWasmSimd()) {
            fail(
                'This browser cannot run the show: its WebAssembly lacks SIMD, which the ' +
                'show is built with. A browser from 2021 on has it (Chrome 91, Firefox 89, ' +
                'Safari 16.4); updating this one should let the show play.');
            return;
        }
        // WebKit without WebGL lacks this name, which the program's getContext wrapper tests
        // against.
        if (typeof window.WebGLRenderingContext === 'undefined') {
            window.WebGLRenderingContext = function WebGLRenderingContext() {};
        }
        const script = document.createElement('script');
        script.src = build + '.js';
        script.onload = firstShowing;
        script.onerror = () => fail(`The show could not be loaded (${
            build}.js could not be downloaded). Check the connection and reload the page.`);
        document.body.append(script);
    }

    loadProgram();
})();
