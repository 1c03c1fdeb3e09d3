"""How fast the page is in one engine on this machine: the time from the
address to the question, and the frames a second of each scene, played in
the window (answered No) from a seek into the scene. A measurement to run
by hand, not a test: the figures are the machine's, not pass or fail.

  page_rates.py ENGINE WEB_DIR [--seconds S] [--chromium-angle gl]

--chromium-angle gl runs Chromium on a display of its own (Xvfb) drawing
WebGL2 through ANGLE's OpenGL backend on Mesa's llvmpipe, instead of
headless on SwiftShader as the page tests run it.
"""

import argparse
import asyncio
import contextlib
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import cdp  # noqa: E402
import desktop  # noqa: E402
import engines  # noqa: E402
import web_server  # noqa: E402
from page_common import QUESTION_SHOWN, STATS, answer  # noqa: E402

# Each scene's span of show time, from the timeline.
SCENES = (("logo", 0.0, 24.0), ("spinning cube", 24.0, 46.5), ("sea", 46.5, 69.5),
          ("squid", 69.5, 96.0), ("explosion", 96.0, 100.0), ("star field", 100.0, 140.0))


class ChromiumOnMesa(cdp.Browser):
    """Chromium with a window on an X display of its own, WebGL2 through
    ANGLE's OpenGL backend (Mesa's llvmpipe here)."""

    base_flags = [flag for flag in cdp.BASE_FLAGS
                  if flag not in ("--headless=new", "--use-angle=swiftshader",
                                  "--enable-unsafe-swiftshader")]
    base_flags += ["--use-angle=gl", "--ignore-gpu-blocklist"]

    def __init__(self, **options):
        super().__init__(**options)
        self.stack = contextlib.ExitStack()

    async def __aenter__(self):
        display = self.stack.enter_context(desktop.xvfb((self.window[0], self.window[1] + 200)))
        os.environ["DISPLAY"] = display
        return await super().__aenter__()

    async def __aexit__(self, *exc):
        try:
            await super().__aexit__(*exc)
        finally:
            self.stack.close()


async def scene_rate(browser, address, name, start, end, seconds):
    """Frames a second over up to `seconds` of the page's time inside the
    scene, played from a little after its start."""
    page = await browser.open(f"{address}index.html#t={start + 0.3}")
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
    await page.close()
    frames = last[0] - first[0]
    wall = (last[1] - first[1]) / 1000
    return frames / wall if wall > 0 else 0.0, frames, wall, last[2] - first[2], renderer


async def measure(make_browser, web_dir, seconds):
    async with web_server.serve(web_dir) as address, make_browser() as browser:
        began = time.monotonic()
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 300, every=0.02)
        to_question = time.monotonic() - began
        await page.close()
        print(f"{browser.name} {browser.version}: the question {to_question:.2f} s after the "
              "address was opened")
        for name, start, end in SCENES:
            rate, frames, wall, show, renderer = await scene_rate(
                browser, address, name, start, end, seconds)
            print(f"  {name:<13} {rate:5.1f} frames a second ({frames} frames in {wall:.1f} s, "
                  f"{show:.1f} s of show) [{renderer}]", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("engine", choices=engines.ENGINES)
    parser.add_argument("web_dir")
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--chromium-angle", choices=("swiftshader", "gl"), default="swiftshader")
    options = parser.parse_args()
    if options.engine == "chromium" and options.chromium_angle == "gl":
        make_browser = ChromiumOnMesa
    else:
        def make_browser():
            return engines.browser(options.engine)
    asyncio.run(measure(make_browser, options.web_dir, options.seconds))


if __name__ == "__main__":
    main()
