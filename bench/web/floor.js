// The engine's own cost of a frame for the show's page: the same canvas
// size, the same WebGL2 context attributes, and an animation frame that
// clears it and draws nothing. No show drawn in this engine can be faster,
// so its rate is the floor bench-page sets beside the show's.
'use strict';

(() => {
    const rows = Number(new URLSearchParams(window.location.search).get('size')) || 720;
    const canvas = document.getElementById('canvas');
    canvas.height = rows;
    canvas.width = Math.round((rows * 16) / 9);
    const gl = canvas.getContext('webgl2', {
        alpha: false,
        depth: true,
        stencil: false,
        antialias: false,
        premultipliedAlpha: false,
        preserveDrawingBuffer: false,
        powerPreference: 'high-performance',
    });
    const floor = (window.tesselFloor = {frames: 0, state: gl ? 'drawing' : 'no webgl2'});
    if (!gl) return;
    gl.clearColor(0, 0, 0, 1);
    const frame = () => {
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        floor.frames += 1;
        window.requestAnimationFrame(frame);
    };
    window.requestAnimationFrame(frame);
})();
