// What the browser's window system (window_web.cpp) asks of its page. The
// dialogs and leaving full screen are the page's own (Module.askYesNo,
// Module.showMessage, Module.leaveFullScreen, src/app/web/page.js); the
// waits for them and for the next frame yield to the browser under
// Asyncify, so they are named in the programs' ASYNCIFY_IMPORTS
// (src/app/web_programs.cmake).
mergeInto(LibraryManager.library, {
    // 1 for Yes, 0 for No or with no page to ask.
    PageAskYesNo__deps: ['$Asyncify'],
    PageAskYesNo: function(caption, text) {
        return Asyncify.handleAsync(async () => {
            const ask = Module['askYesNo'];
            if (!ask) return 0;
            return (await ask(UTF8ToString(caption), UTF8ToString(text))) ? 1 : 0;
        });
    },

    // 1 once the page's message is read, 0 with no page to show it.
    PageShowMessage__deps: ['$Asyncify'],
    PageShowMessage: function(caption, text) {
        return Asyncify.handleAsync(async () => {
            const show = Module['showMessage'];
            if (!show) return 0;
            await show(UTF8ToString(caption), UTF8ToString(text));
            return 1;
        });
    },

    // The next animation frame, or a quarter second in a hidden page, which
    // gets none.
    PageNextFrame__deps: ['$Asyncify'],
    PageNextFrame: function() {
        return Asyncify.handleAsync(async () => {
            await new Promise((resolve) => {
                let timer = 0;
                const frame = requestAnimationFrame(() => {
                    clearTimeout(timer);
                    resolve();
                });
                timer = setTimeout(() => {
                    cancelAnimationFrame(frame);
                    resolve();
                }, 250);
            });
        });
    },

    PageHasDocument: function() { return typeof document != 'undefined' ? 1 : 0; },

    PageSetTitle: function(title) { document.title = UTF8ToString(title); },

    PageSetCursor: function(visible) {
        const canvas = Module['canvas'] || document.querySelector('#canvas');
        if (canvas) canvas.style.cursor = visible ? '' : 'none';
    },

    PageScreenSize: function(width, height) {
        HEAP32[width >> 2] = screen.width;
        HEAP32[height >> 2] = screen.height;
    },

    PageLeaveFullScreen: function() {
        const leave = Module['leaveFullScreen'];
        if (leave) leave();
    },

    // 1 while the page is shown and has the keyboard.
    PageInFront: function() {
        return document.visibilityState === 'visible' && document.hasFocus() ? 1 : 0;
    },

    // A lock granted after the window is gone is given back at once.
    PageHoldWakeLock: function() {
        if (!navigator.wakeLock) return;
        Module['tesselWakeLockWanted'] = true;
        navigator.wakeLock.request('screen').then((lock) => {
            if (Module['tesselWakeLockWanted']) {
                Module['tesselWakeLock'] = lock;
            } else {
                lock.release().catch(() => {});
            }
        }, () => {});
    },

    PageReleaseWakeLock: function() {
        const lock = Module['tesselWakeLock'];
        Module['tesselWakeLockWanted'] = false;
        Module['tesselWakeLock'] = null;
        if (lock) lock.release().catch(() => {});
    },

    // The WebGL context the window draws with, for the page to lose when
    // the showing ends (Module.tesselEndShowing, showing_scope_web.js).
    PageKeepGlContext__deps: ['$GL'],
    PageKeepGlContext: function(handle) {
        const context = GL.getContext(handle);
        Module['tesselGl'] = context ? context.GLctx : null;
    },
});
