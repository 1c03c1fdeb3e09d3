// The page around the show: it asks the start-up question at its first
// paint while the program downloads behind the box (the download's progress
// shows after the answer, until the show can start), and runs one fresh
// instance of the program per showing at the screen's device pixels
// (below), draws the program's message boxes as dialogs (answered with the
// mouse or the keys Y, N, Return and Esc; Return answers with the focused
// button), starts the sound and full screen in the click or key press that answers the question
// (browsers allow both only in a gesture), gives back all that a showing
// took when it ends, and goes back to its start. #t=SECONDS starts the first
// showing at that time; ?size=720|1080|1440|2160 draws at that height
// instead of the screen's; ?loop has the program begin the show again after
// its end until Esc (--loop), the question asked once.
//
// The size: the 16:9 box the canvas is shown in (fitted in the window, or in
// the screen when the visitor chose full screen), in device pixels: H rows =
// the box's height times devicePixelRatio, rounded, W = 16H/9 (the
// program's ScreenWidthFor), from 360 to 2160 rows and no larger than the
// GPU draws. The question is the page's, not the program's, because the
// program takes its size as an argument (--size=WxH) and the size depends
// on the answer.
//
// Whoever watches (the tests) reads how it goes in two objects: the page's
// own state, its dialogs and its download, in window.tesselPage (below);
// the program's report, its steps, frames, sound and syncs, in
// window.tesselStats, which the program alone writes
// (src/platform/report/report_page_web.js).
'use strict';

(() => {
    // What the page must know of the program before it is here, read from
    // its headers into the page by the build (scripts/web-site): the show's
    // length in seconds, its smallest and largest screens' heights, its
    // question's caption and words, and how a time in the show is written
    // (the program reads its --t= by the same pattern).
    const facts = JSON.parse(document.getElementById('show-facts').textContent);
    const SHOW_SECONDS = facts.showSeconds;
    const MIN_ROWS = facts.minRows;
    const MAX_ROWS = facts.maxRows;
    const QUESTION_CAPTION = facts.caption;
    const QUESTION_TEXT = facts.question;
    const SHOW_TIME = new RegExp(facts.showTimePattern);
    // What ?size= may force: the show's heights, 16:9 widths from them.
    const FORCED_ROWS = [720, 1080, 1440, 2160];

    const params = new URLSearchParams(window.location.search);
    const build = 'tessel';
    const forcedSize = sizeFromAddress(params.get('size'));
    const loopArguments = params.has('loop') ? ['--loop'] : [];
    const pageTitle = document.title;

    // state: question, waiting for sound, loading, playing, ended, failed,
    // bad seek or bad size; answer (the question's) and size (WxH) for the
    // showing; download (below).
    const page = {
        state: 'question',
        showings: 0,  // showings that have ended, whichever way
    };
    window.tesselPage = page;

    const stage = document.getElementById('stage');
    const dialog = document.getElementById('dialog');
    const notice = document.getElementById('notice');
    const loading = document.getElementById('loading');
    const loadingText = document.getElementById('loading-text');
    const loadingBar = document.getElementById('loading-bar');
    const rotateHint = document.getElementById('rotate-hint');

    let audioContext = null;
    let programScript = null;  // the program's JavaScript, loaded once
    let compiled = null;       // the program's WebAssembly module, compiled once
    // The program's bytes: what has arrived of how many (the build writes
    // the uncompressed size into the page, as a compressed response does not
    // say it), and how many had arrived when the question was first shown.
    const download = {
        received: 0,
        total: Number(loading.dataset.programBytes) || 0,
        whenAsked: null,
    };
    page.download = download;
    let downloading = false;  // the module's download or compilation under way
    let lostDownload = null;  // the download's connection lost midway, said as such
    let current = null;       // the running showing's module object
    let gpuLimits = null;     // {width, height} the GPU draws at most, read once
    // The address's seek, for the first showing only: "watch again" starts
    // at the beginning.
    let seek = seekFromAddress(window.location.hash);

    function showNotice(text) {
        notice.textContent = text;
        notice.hidden = false;
    }

    // #t=SECONDS: {seconds} for a time in the show, {error} for anything
    // else the address asks for, {seconds: 0} with no #t= at all.
    function seekFromAddress(hash) {
        const match = /^#t=(.*)$/.exec(hash);
        if (!match) return {seconds: 0};
        // A malformed escape ("#t=%E0%A4") is shown as it came, not thrown.
        let text = match[1];
        try {
            text = decodeURIComponent(text);
        } catch (error) {
            // kept as it came
        }
        const seconds = SHOW_TIME.test(text) ? Number(text) : NaN;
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

    // ?size=: {rows} for one of the heights it may force, {error} for
    // anything else, {} with none.
    function sizeFromAddress(text) {
        if (text === null) return {};
        const rows = /^\d+$/.test(text) ? Number(text) : NaN;
        if (FORCED_ROWS.includes(rows)) return {rows};
        return {
            error: `"?size=${text}" is not a size the page draws: it draws ` +
                `${FORCED_ROWS.join(', ')} rows, or the screen's own without ?size=.`,
        };
    }

    function widthFor(rows) { return Math.floor(rows * 16 / 9); }

    // The most the GPU draws into, from a context made for the question and
    // lost at once: a canvas larger than that is drawn smaller or not at all.
    function readGpuLimits() {
        if (gpuLimits) return gpuLimits;
        gpuLimits = {width: Infinity, height: Infinity};
        try {
            const gl = document.createElement('canvas').getContext('webgl2');
            if (!gl) return gpuLimits;
            const viewport = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
            const renderbuffer = gl.getParameter(gl.MAX_RENDERBUFFER_SIZE);
            gpuLimits = {
                width: Math.min(viewport[0], renderbuffer),
                height: Math.min(viewport[1], renderbuffer),
            };
            const lose = gl.getExtension('WEBGL_lose_context');
            if (lose) lose.loseContext();
        } catch (error) {
            // No WebGL2: the program says so when it starts.
        }
        return gpuLimits;
    }

    // The showing's screen, W x H (above). Picked when the question is
    // answered: in full screen the box is the screen's, which the page is
    // not in yet (the browser enters it after the answer's handler). On a
    // touch screen, full screen turns the picture to landscape where it
    // can, so the screen's longer side is its width there.
    function pickSize(fullScreen) {
        let rows = forcedSize.rows;
        if (!rows) {
            let width = stage.clientWidth || window.innerWidth;
            let height = stage.clientHeight || window.innerHeight;
            if (fullScreen) {
                width = screen.width;
                height = screen.height;
                if (window.matchMedia('(pointer: coarse)').matches) {
                    [width, height] = [Math.max(width, height), Math.min(width, height)];
                }
            }
            const boxRows = Math.min(height, width * 9 / 16) * (window.devicePixelRatio || 1);
            rows = Math.min(MAX_ROWS, Math.max(MIN_ROWS, Math.round(boxRows)));
        }
        const limits = readGpuLimits();
        const most = Math.min(limits.height, Math.floor(limits.width * 9 / 16));
        if (rows > most) {
            const fallback = Math.max(MIN_ROWS, most);
            console.warn(
                `tessel: this GPU draws at most ${limits.width}x${limits.height}: ` +
                `the show plays at ${widthFor(fallback)}x${fallback}, not ${widthFor(rows)}x${
                    rows}`);
            rows = fallback;
        }
        return {width: widthFor(rows), height: rows};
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
            // The show's sound is its music, not a page's incidental beeps:
            // said so, Safari plays it on an iPhone whose ringer is silenced.
            if (navigator.audioSession) navigator.audioSession.type = 'playback';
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
        rotateHint.hidden = !(upright && touch && page.state === 'playing');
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
    // start the show with its sound. The showing's size is picked in the
    // handler of the answer (onAnswer), before full screen comes.
    function askYesNo(caption, text, onAnswer) {
        page.state = 'question';
        const buttons = [
            {id: 'answer-yes', label: 'Yes', keys: ['y', 'Y', 'Enter'], value: true},
            {id: 'answer-no', label: 'No', keys: ['n', 'N', 'Escape'], value: false},
        ];
        return openDialog(caption, text, buttons, (yes) => {
            if (!canStartSound()) {
                page.state = 'waiting for sound';
                return {
                    caption,
                    text: 'Press a key or click to start the show with its sound.',
                    buttons: [{id: 'answer-start', label: 'Start', keys: '*', value: yes}],
                };
            }
            page.answer = yes;
            if (onAnswer) onAnswer(yes);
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
        if (page.state === 'failed') window.setTimeout(startShowing, 0);
    }

    // Also the program's, when its show leaves full screen.
    function leaveFullScreen() {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    }

    // The program's steps (its report's): playing, failed (its box follows,
    // and its OK starts again) and exit with its code.
    function onShowState(module, step, value) {
        if (module !== current) return;
        if (step === 'playing') {
            page.state = 'playing';
            updateRotateHint();
            warnIfSilent();
        }
        if (step !== 'exit' && step !== 'failed') return;
        // An exit with a code but no failure said: a start the program refused.
        if (step === 'exit' && value !== 0) {
            fail(`The show could not start (it ended with code ${value}).`);
            return;
        }
        page.state = step === 'exit' ? 'ended' : 'failed';
        endShowing();
        rotateHint.hidden = true;
        leaveFullScreen();
        document.title = pageTitle;
        if (step !== 'exit') return;
        page.showings += 1;
        window.setTimeout(startShowing, 0);
    }

    // The page never plays a silent show without saying so: a browser may
    // keep the sound from starting whatever the page does.
    function warnIfSilent() {
        window.setTimeout(() => {
            if (page.state !== 'playing' || (audioContext && audioContext.state === 'running')) {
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
        if (page.state !== 'loading' && page.state !== 'playing') leaveFullScreen();
    });

    function megabytes(bytes) { return (bytes / 1e6).toFixed(1); }

    // The download's progress, shown once the question is answered (the box
    // covers the stage until then).
    function showProgress() {
        const {received, total} = download;
        if (page.state === 'loading') loading.hidden = false;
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

    function lostConnection(url) {
        return new Error(
            `${url} could not be downloaded: the connection failed. ` +
            'Check it and reload the page.');
    }

    // The program's bytes as they arrive, counted for the progress bar (a
    // compressed response's body comes decompressed, so the count is in the
    // program's own bytes). A connection lost midway is said as such, not as
    // whatever the engine's compiler makes of a short module.
    function countedResponse(url, response) {
        const encoded = response.headers.get('Content-Encoding');
        if (!encoded)
            download.total = Number(response.headers.get('Content-Length')) || download.total;
        download.received = 0;
        showProgress();
        if (!response.body || !window.ReadableStream) return response;
        const reader = response.body.getReader();
        const counted = new ReadableStream({
            async pull(controller) {
                let chunk = null;
                try {
                    chunk = await reader.read();
                } catch (error) {
                    // The connection failed: said below.
                }
                // Some engines end a body cut short by a closed connection as
                // if it were whole: the program's size tells.
                if (!chunk || (chunk.done && download.received < download.total)) {
                    lostDownload = lostConnection(url);
                    controller.error(lostDownload);
                    return;
                }
                if (chunk.done) {
                    controller.close();
                    return;
                }
                download.received += chunk.value.byteLength;
                showProgress();
                controller.enqueue(chunk.value);
            },
        });
        return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
    }

    function fetchProgram(url) {
        return fetch(url).then(
            (response) => {
                if (!response.ok) {
                    throw new Error(`${url} could not be downloaded (${response.status} ${
                        response.statusText}). Reload the page to try again.`);
                }
                return countedResponse(url, response);
            },
            () => {
                throw lostConnection(url);
            });
    }

    // Compiled once, from the page's start: a download that failed is tried
    // again when the show next needs it.
    function compileProgram() {
        if (!compiled) {
            const url = build + '.wasm';
            lostDownload = null;
            downloading = true;
            compiled = fetchProgram(url)
                           .then(
                               (response) => WebAssembly.compileStreaming ?
                                   WebAssembly.compileStreaming(response) :
                                   response.arrayBuffer().then((b) => WebAssembly.compile(b)))
                           // A compiler fed a body that broke off reports a
                           // fault of its own: the lost connection is the news.
                           .catch((error) => {
                               throw lostDownload || error;
                           })
                           .finally(() => {
                               downloading = false;
                               loading.hidden = true;
                           });
            compiled.catch(() => {
                compiled = null;
            });
        }
        return compiled;
    }

    // The program's JavaScript, loaded once; tried again like the module.
    function loadProgramScript() {
        if (!programScript) {
            programScript = new Promise((resolve, reject) => {
                const script = document.createElement('script');
                script.src = build + '.js';
                script.onload = resolve;
                script.onerror = () => {
                    script.remove();
                    programScript = null;
                    reject(lostConnection(script.getAttribute('src')));
                };
                document.body.append(script);
            });
        }
        return programScript;
    }

    // Each showing draws on a canvas of its own, at its own size: a WebGL
    // context lives as long as its canvas, and a new instance must not find
    // the last one's. The program's GL set-up fixes its screen at start-up
    // (the loading screen's fonts, the credits' atlas and the viewport are
    // made for it), so a change of the window's size, of full screen or of
    // the screen's turn is followed by the next showing's canvas; the live
    // one keeps its pixels and is scaled to the box by the style sheet.
    function freshCanvas(size) {
        const old = document.getElementById('canvas');
        const canvas = document.createElement('canvas');
        canvas.id = 'canvas';
        canvas.width = size ? size.width : old.width;
        canvas.height = size ? size.height : old.height;
        canvas.tabIndex = -1;
        old.replaceWith(canvas);
        return canvas;
    }

    // Everything the ended showing took, given back (showing_scope_web.js:
    // its timers, frames, sound, wake lock and WebGL context), and every
    // reference to its instance dropped, the canvas too: its program and
    // memory are then garbage. Safe to call twice.
    function endShowing() {
        const module = current;
        current = null;
        if (!module) return;
        if (module.tesselEndShowing) module.tesselEndShowing();
        // Emscripten's runtime hangs a getContext of its own on the canvas, a
        // closure over the whole instance, and an engine may keep a canvas
        // after it left the page (WebKitGTK keeps one whose WebGL context was
        // lost, and with it every ended showing).
        const canvas = module.canvas;
        if (canvas) Object.keys(canvas).forEach((key) => delete canvas[key]);
        module.canvas = null;
        module.audioContext = null;
        freshCanvas();
    }

    // A start that failed leaves full screen, which the answer may have
    // entered: the message is read in the page.
    function fail(text) {
        endShowing();
        page.state = 'failed';
        loading.hidden = true;
        leaveFullScreen();
        showNotice(text);
    }

    // A showing: the question at once (the program goes on downloading
    // behind it), then the program's instance at the size picked in the
    // answer, once it is here.
    async function startShowing() {
        delete page.answer;
        notice.hidden = true;
        if (download.whenAsked === null) download.whenAsked = download.received;
        let size = null;
        const yes = await askYesNo(QUESTION_CAPTION, QUESTION_TEXT, (fullScreen) => {
            size = pickSize(fullScreen);
        });
        page.state = 'loading';
        page.size = `${size.width}x${size.height}`;
        if (forcedSize.error && !forcedSize.said) {
            forcedSize.said = true;
            console.warn(`tessel: ${forcedSize.error} It plays at ${page.size}.`);
        }
        try {
            const program = compileProgram();
            if (downloading) showProgress();
            await Promise.all([loadProgramScript(), program]);
        } catch (error) {
            fail('The show could not start: ' + error.message);
            return;
        }
        let asked = false;
        const module = {
            canvas: freshCanvas(size),
            arguments: [`--size=${page.size}`, ...seekArguments(), ...loopArguments],
            // The question was the page's: its answer is the program's first.
            askYesNo: (caption, text) => {
                if (asked) return askYesNo(caption, text);
                asked = true;
                return Promise.resolve(yes);
            },
            showMessage,
            leaveFullScreen,
            onShowState: (step, value) => onShowState(module, step, value),
            print: (text) => console.log(text),
            printErr: (text) => console.error(text),
            instantiateWasm(imports, receive) {
                compileProgram()
                    .then(
                        (wasm) => WebAssembly.instantiate(wasm, imports)
                                      .then((instance) => receive(instance, wasm)))
                    .catch((error) => {
                        if (module === current) {
                            fail('The show could not start: ' + error.message);
                        }
                    });
                return {};
            },
        };
        if (audioContext) module.audioContext = audioContext;
        current = module;
        window.createTessel(module).catch((error) => {
            if (module === current) {
                fail('The show could not start: ' + (error && error.message || error));
            }
        });
    }

    // A box before the first showing, for what the address asks that the
    // page cannot do: said, and the show offered all the same.
    function sayFirst(state, text, label) {
        page.state = state;
        const start = [{id: 'answer-start', label, keys: '*', value: true}];
        return openDialog('Tessel', text, start);
    }

    // A seek the show cannot make is said, and the show offered from its
    // start; a size it cannot force is said, and the show played at the
    // size the page picks.
    async function firstShowing() {
        if (seek.error) await sayFirst('bad seek', seek.error, 'Play from the start');
        if (forcedSize.error) {
            await sayFirst('bad size', forcedSize.error, 'Play at the screen\'s size');
        }
        startShowing();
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
        // The program downloads while the visitor reads the question; a
        // failure here is said only if it lasts past the answer.
        loadProgramScript().catch(() => {});
        compileProgram().catch(() => {});
        firstShowing();
    }

    loadProgram();
})();
