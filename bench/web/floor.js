// The engine's own cost of a frame for the show's page: the same canvas
// size and WebGL2 context attributes, and an animation frame that clears it
// and draws nothing; no show drawn in this engine can be faster. With
// ?cubes=N it draws N cubes as the show's cube draw does (one instanced
// strip of 14 vertices a cube, all three arrays uploaded again each frame,
// as the show does when a scene changes them all) in a lattice that fills
// the view: the engine's cost for that draw alone, with none of the show's
// program around it.
'use strict';

(() => {
    const query = new URLSearchParams(window.location.search);
    const rows = Number(query.get('size')) || 720;
    const cubes = Math.max(0, Math.min(65536, Number(query.get('cubes')) || 0));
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
    const floor = (window.tesselFloor = {frames: 0, cubes, state: gl ? 'drawing' : 'no webgl2'});
    if (!gl) return;
    gl.clearColor(0, 0, 0, 1);
    const draw = cubes > 0 ? makeCubeDraw(gl, cubes, canvas.width / canvas.height) : () => {};
    const frame = () => {
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        draw();
        floor.frames += 1;
        window.requestAnimationFrame(frame);
    };
    window.requestAnimationFrame(frame);

    // The show's instanced cube program, its vertex and fragment work.
    function makeCubeDraw(gl, count, aspect) {
        const vertexSource = `#version 300 es
precision highp float;
uniform vec3 Cube[14];
uniform mat4 ProjViewMatrix;
in vec3 in_Position;
in vec4 in_Color;
in float in_Size;
out vec4 CubeColor;
void main(void) {
    vec4 pos = vec4(in_Position, 1) + vec4(Cube[gl_VertexID] * in_Size, 0.0);
    gl_Position = ProjViewMatrix * pos;
    CubeColor = in_Color;
}`;
        const fragmentSource = `#version 300 es
precision highp float;
in vec4 CubeColor;
out vec4 ColorOut;
void main(void) { ColorOut = CubeColor; }`;
        const program = gl.createProgram();
        for (const [type, source] of [
                 [gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]]) {
            const shader = gl.createShader(type);
            gl.shaderSource(shader, source);
            gl.compileShader(shader);
            gl.attachShader(program, shader);
        }
        gl.linkProgram(program);
        gl.useProgram(program);
        const strip = [
            0.5,  0.5,  0.5, -0.5, 0.5,  0.5,  0.5,  -0.5, 0.5, -0.5, -0.5, 0.5,  -0.5, -0.5,
            -0.5, -0.5, 0.5, 0.5,  -0.5, 0.5,  -0.5, 0.5,  0.5, 0.5,  0.5,  0.5,  -0.5, 0.5,
            -0.5, 0.5,  0.5, -0.5, -0.5, -0.5, -0.5, -0.5, 0.5, 0.5,  -0.5, -0.5, 0.5,  -0.5,
        ];
        gl.uniform3fv(gl.getUniformLocation(program, 'Cube'), strip);

        // A cubic lattice one unit apart, centred, seen from far enough in
        // front that it fills the view; its nearest layer drawn first, so
        // that the depth test turns away what is behind, as in the show.
        const side = Math.ceil(Math.cbrt(count));
        const positions = new Float32Array(count * 3);
        const colors = new Float32Array(count * 4);
        const sizes = new Float32Array(count).fill(0.5);
        for (let i = 0; i < count; ++i) {
            const layer = side - 1 - Math.floor(i / side / side);
            positions.set(
                [i % side, Math.floor(i / side) % side, layer].map((v) => v - (side - 1) / 2),
                i * 3);
            colors.set([Math.random(), Math.random(), Math.random(), 1], i * 4);
        }
        const near = 1, far = 1000, focal = 1 / Math.tan(Math.PI / 8);
        const distance = side * 2;
        // Column-major: the perspective times a step back along z.
        const projView = new Float32Array([
            focal / aspect,
            0,
            0,
            0,
            0,
            focal,
            0,
            0,
            0,
            0,
            (far + near) / (near - far),
            -1,
            0,
            0,
            ((far + near) / (near - far)) * -distance + (2 * far * near) / (near - far),
            distance,
        ]);
        gl.uniformMatrix4fv(gl.getUniformLocation(program, 'ProjViewMatrix'), false, projView);

        const array = gl.createVertexArray();
        gl.bindVertexArray(array);
        const attributes = [
            ['in_Position', positions, 3], ['in_Color', colors, 4], ['in_Size', sizes, 1]
        ].map(([name, values, components]) => {
            const buffer = gl.createBuffer();
            const location = gl.getAttribLocation(program, name);
            gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
            gl.enableVertexAttribArray(location);
            gl.vertexAttribPointer(location, components, gl.FLOAT, false, 0, 0);
            gl.vertexAttribDivisor(location, 1);
            return {buffer, values};
        });
        // The show's state: the depth test, and back faces culled.
        gl.enable(gl.DEPTH_TEST);
        gl.enable(gl.CULL_FACE);
        return () => {
            for (const {buffer, values} of attributes) {
                gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
                gl.bufferData(gl.ARRAY_BUFFER, values, gl.STREAM_DRAW);
            }
            gl.drawArraysInstanced(gl.TRIANGLE_STRIP, 0, 14, count);
        };
    }
})();
