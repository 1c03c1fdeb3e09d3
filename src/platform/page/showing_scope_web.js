// ---------------------------------------------------------------------------
// One showing's timers and animation frames, and its ending
// STANDS IN FOR: nothing of the original platform, where a program's end
//   gave back everything it had taken; a page runs a fresh instance of the
//   program per showing and must give each one's back itself.
// LIMITATIONS: only what this instance's own code asks the browser for is
//   followed: its timeouts, intervals and animation frames (emscripten's
//   runtime and the JavaScript libraries call these names bare, so the
//   functions below, in the instance's scope, take every call), its sound
//   (Module.tesselReleaseSound, audio_output_web.js), its wake lock and its
//   WebGL context (Module.tesselWakeLock, Module.tesselGl, window_web.js).
//   A callback of an ended showing that still arrives is not run, and
//   reported as late (platform/report/report_page_web.js).
// DEPENDENCIES: emscripten's --pre-js (this text inside the instance's
//   scope, before its runtime); the page (src/app/web/page.js) calls
//   Module.tesselEndShowing once the showing has ended, whichever way.
// ---------------------------------------------------------------------------
var tesselShowing = {
    ended: false,
    timeouts: new Set(),
    intervals: new Set(),
    frames: new Set(),
};

// A callback that arrives after the end is not the program's any more.
function tesselLate() {
    if (!tesselShowing.ended) return false;
    const reportLate = Module['tesselReportLate'];
    if (reportLate) reportLate();
    return true;
}

function setTimeout(callback, milliseconds, ...rest) {
    const id = globalThis.setTimeout(() => {
        tesselShowing.timeouts.delete(id);
        if (!tesselLate()) callback(...rest);
    }, milliseconds);
    tesselShowing.timeouts.add(id);
    return id;
}

function clearTimeout(id) {
    tesselShowing.timeouts.delete(id);
    globalThis.clearTimeout(id);
}

function setInterval(callback, milliseconds, ...rest) {
    const id = globalThis.setInterval(() => {
        if (!tesselLate()) callback(...rest);
    }, milliseconds);
    tesselShowing.intervals.add(id);
    return id;
}

function clearInterval(id) {
    tesselShowing.intervals.delete(id);
    globalThis.clearInterval(id);
}

function requestAnimationFrame(callback) {
    const id = globalThis.requestAnimationFrame((time) => {
        tesselShowing.frames.delete(id);
        if (!tesselLate()) callback(time);
    });
    tesselShowing.frames.add(id);
    return id;
}

function cancelAnimationFrame(id) {
    tesselShowing.frames.delete(id);
    globalThis.cancelAnimationFrame(id);
}

// Everything the showing still holds, given back: called by the page once,
// when the program has said it ended or failed. The program may still be
// winding down its last call then (its ShowMessage, its return from main):
// none of that waits on a timer or a frame.
Module['tesselEndShowing'] = () => {
    if (tesselShowing.ended) return;
    tesselShowing.ended = true;
    tesselShowing.timeouts.forEach((id) => globalThis.clearTimeout(id));
    tesselShowing.intervals.forEach((id) => globalThis.clearInterval(id));
    tesselShowing.frames.forEach((id) => globalThis.cancelAnimationFrame(id));
    tesselShowing.timeouts.clear();
    tesselShowing.intervals.clear();
    tesselShowing.frames.clear();
    // The window's own listeners went with it (DestroyNativeWindow); these
    // are any a failure left behind.
    if (typeof JSEvents !== 'undefined') JSEvents.removeAllEventListeners();
    const releaseSound = Module['tesselReleaseSound'];
    if (releaseSound) releaseSound();
    const lock = Module['tesselWakeLock'];
    Module['tesselWakeLockWanted'] = false;
    Module['tesselWakeLock'] = null;
    if (lock) lock.release().catch(() => {});
    // A lost context gives its drawing buffers back now, not at the next
    // collection of its canvas.
    const gl = Module['tesselGl'];
    Module['tesselGl'] = null;
    if (gl && !gl.isContextLost()) {
        const lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
    }
};
