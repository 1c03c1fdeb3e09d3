"""How fast the page is in one engine on this machine: the time from the
address to the question, and the frames a second of each scene, played in
the window (answered No) from a seek into the scene. A measurement to run
by hand, not a test: the figures are the machine's, not pass or fail.

  page_rates.py ENGINE WEB_DIR [--seconds S] [--shots DIR] [--size ROWS]
                [--chromium-renderer mesa|swiftshader]

--shots DIR keeps a screenshot of each scene at the end of its measure.
--chromium-renderer swiftshader runs Chromium headless on SwiftShader
instead of on Mesa's llvmpipe through a display of its own (cdp.py).
--size 1440 draws every scene at that height (?size=), not the window's.
"""

import argparse
import asyncio
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import engines  # noqa: E402
import process_cpu  # noqa: E402
import web_server  # noqa: E402
from page_common import QUESTION_SHOWN, SHOW, STATS, answer  # noqa: E402

# Each scene's span of show time, from the timeline.
SCENES = [(scene["name"], scene["start"], scene["end"]) for scene in SHOW["scenes"]]


async def scene_rate(browser, address, start, end, seconds, shot, query):
    """Frames a second over up to `seconds` of the page's time inside the
    scene, played from a little after its start."""
    page = await browser.open(f"{address}index.html{query}#t={start + 0.3}")
    await answer(page, "no-key")
    await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.showTime >= {start + 0.3}", 600)
    # A frame or two to settle after the seek's catching up.
    frames = await page.evaluate(f"{STATS}.frames")
    await page.wait_for(f"{STATS}.frames >= {frames + 2}", 600)
    first = await page.evaluate(f"[{STATS}.frames, performance.now(), {STATS}.showTime]")
    last_show = min(end - 0.1, first[2] + seconds)
    await page.wait_for(f"{STATS}.showTime >= {last_show} || "
                        f"performance.now() >= {first[1] + seconds * 1000}", 600, every=0.05)
    last = await page.evaluate(f"[{STATS}.frames, performance.now(), {STATS}.showTime]")
    renderer = await page.evaluate(
        "(() => { const gl = document.createElement('canvas').getContext('webgl2');"
        " const info = gl && gl.getExtension('WEBGL_debug_renderer_info');"
        " return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "
        "(gl ? gl.getParameter(gl.RENDERER) : 'no webgl2'); })()")
    if shot:
        await page.screenshot(shot)
    await page.close()
    frames = last[0] - first[0]
    wall = (last[1] - first[1]) / 1000
    return frames / wall if wall > 0 else 0.0, frames, wall, last[2] - first[2], renderer


# Every WebGL call the page makes counted, by name, and the bytes it hands
# over in buffer and texture uploads (the program passes its whole heap and
# a length, as emscripten's GL layer does); and the time the page's thread
# spends in each kind of call (a getParameter by the state it asks for),
# which shows the calls an engine answers only by a round trip to its GPU
# process. The program is the same in every engine, so are the counts; the
# times are the engine's.
COUNT_GL = """(() => {
    const counts = window.tesselGlCounts = {calls: 0, bytes: 0, byName: {}, msByCall: {}};
    const proto = WebGL2RenderingContext.prototype;
    const uploads = /^(bufferData|bufferSubData|texImage2D|texSubImage2D)$/;
    for (const name of Object.getOwnPropertyNames(proto)) {
        const described = Object.getOwnPropertyDescriptor(proto, name);
        if (name === 'constructor' || typeof described.value !== 'function') continue;
        const call = described.value;
        proto[name] = function(...args) {
            counts.calls += 1;
            counts.byName[name] = (counts.byName[name] || 0) + 1;
            if (uploads.test(name)) counts.bytes += uploadBytes(name, args);
            const key = name === 'getParameter' ? `getParameter(0x${args[0].toString(16)})` : name;
            const began = performance.now();
            try {
                return call.apply(this, args);
            } finally {
                counts.msByCall[key] = (counts.msByCall[key] || 0) + performance.now() - began;
            }
        };
    }
    function uploadBytes(name, args) {
        if (name.startsWith('tex')) {
            const [width, height] = name === 'texImage2D' ? [args[3], args[4]] : [args[4], args[5]];
            return typeof width === 'number' ? width * height * 4 : 0;
        }
        const data = args[name === 'bufferData' ? 1 : 2];
        if (typeof data === 'number') return 0;  // storage only, nothing handed over
        if (args.length >= 5) return args[4] * data.BYTES_PER_ELEMENT;
        return data ? data.byteLength : 0;
    }
    return true;
})()"""


# The time the page's own thread spends on each frame and in its interval
# (the sound's pump), summed. A frame's work runs from the start of an
# animation-frame callback to the page's next request for one: the show's
# step and draw run after the callback that wakes them has returned (its
# promise's continuation) and end in that request. What is left of a
# frame's interval is the engine's: drawing what was handed over,
# compositing, waiting for the display. Put in before the page starts its
# tick; WebKit's clock for pages counts whole milliseconds, so its sums are
# coarse.
TIME_FRAMES = """(() => {
    const timing = window.tesselFrameTiming = {frameMs: 0, intervalMs: 0};
    let began = null;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        if (began !== null) timing.frameMs += performance.now() - began;
        began = null;
        return request((...args) => {
            began = performance.now();
            return callback(...args);
        });
    };
    const every = window.setInterval.bind(window);
    window.setInterval = (callback, ...rest) => every(typeof callback !== 'function' ? callback :
        (...args) => {
            const start = performance.now();
            try { return callback(...args); }
            finally { timing.intervalMs += performance.now() - start; }
        }, ...rest);
    return true;
})()"""


async def rate_between(browser, address, start, span, query="", count_gl=False):
    """Frames a second over `span` seconds of show time from a second after
    `start` (a seek's first frames are its own), as the native program is
    measured (tests/app/native_rates.sh), and the milliseconds per frame the
    page's thread spent in its frame and interval callbacks (TIME_FRAMES)
    and the engine's processes spent, in user space and in the kernel
    (process_cpu); with count_gl, also the WebGL calls and bytes uploaded per
    frame then ({name: calls} the most called) and the milliseconds a frame
    of the calls that took the most ({call: ms})."""
    page = await browser.open(f"{address}index.html{query}#t={start}")
    await page.evaluate(TIME_FRAMES)
    if count_gl:
        await page.evaluate(COUNT_GL)
    await answer(page, "no-key")
    await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.showTime >= {start + 1}", 600)
    sample = (f"[{STATS}.frames, performance.now(), {STATS}.showTime, "
              "tesselFrameTiming.frameMs, tesselFrameTiming.intervalMs]")
    gl = "window.tesselGlCounts ? JSON.stringify(window.tesselGlCounts) : 'null'"
    first = await page.evaluate(sample)
    cpu_first = process_cpu.tree_times(browser.program().pid)
    gl_first = json.loads(await page.evaluate(gl))
    await page.wait_for(f"{STATS}.showTime >= {start + 1 + span} || {STATS}.state !== 'playing'",
                        600, every=0.05)
    last = await page.evaluate(sample)
    cpu_last = process_cpu.tree_times(browser.program().pid)
    gl_last = json.loads(await page.evaluate(gl))
    await page.close()
    frames = last[0] - first[0]
    wall = (last[1] - first[1]) / 1000
    result = {"rate": frames / wall if wall > 0 else 0.0, "frames": frames, "wall": wall}
    if frames > 0:
        result["frameMs"] = (last[3] - first[3]) / frames
        result["intervalMs"] = (last[4] - first[4]) / frames
        result["userMs"], result["kernelMs"] = process_cpu.ms_per_frame(cpu_first, cpu_last,
                                                                        frames)
    if gl_first and gl_last and frames > 0:
        def most_per_frame(field, count):
            """The count largest of {key: total} per frame between samples."""
            per_frame = {key: (total - gl_first[field].get(key, 0)) / frames
                         for key, total in gl_last[field].items()}
            return dict(sorted(per_frame.items(), key=lambda item: -item[1])[:count])
        result["glCalls"] = (gl_last["calls"] - gl_first["calls"]) / frames
        result["glBytes"] = (gl_last["bytes"] - gl_first["bytes"]) / frames
        result["glByName"] = most_per_frame("byName", 8)
        result["glMsByCall"] = most_per_frame("msByCall", 4)
    return result


async def measure(make_browser, web_dir, seconds, shots, query):
    async with web_server.serve(web_dir) as address, make_browser() as browser:
        began = time.monotonic()
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 300, every=0.02)
        to_question = time.monotonic() - began
        await page.close()
        print(f"{browser.name} {browser.version}: the question {to_question:.2f} s after the "
              f"address was opened; scenes drawn at {query or 'the size of the window'}")
        for number, (name, start, end) in enumerate(SCENES, 1):
            shot = shots and os.path.join(
                shots, f"{browser.name}-{number}-{name.replace(' ', '-')}.png")
            rate, frames, wall, show, renderer = await scene_rate(
                browser, address, start, end, seconds, shot, query)
            print(f"  {name:<14} {rate:5.1f} frames a second ({frames} frames in {wall:.1f} s, "
                  f"{show:.1f} s of show) [{renderer}]", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("engine", choices=engines.ENGINES)
    parser.add_argument("web_dir")
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--shots")
    parser.add_argument("--size", type=int)
    parser.add_argument("--chromium-renderer", choices=("mesa", "swiftshader"), default="mesa")
    options = parser.parse_args()
    extra = {"renderer": options.chromium_renderer} if options.engine == "chromium" else {}
    if options.shots:
        os.makedirs(options.shots, exist_ok=True)

    def make_browser():
        return engines.browser(options.engine, **extra)
    query = f"?size={options.size}" if options.size else ""
    asyncio.run(measure(make_browser, options.web_dir, options.seconds, options.shots, query))


if __name__ == "__main__":
    main()
