"""The size the page draws at, and the show begun again (page_test.py runs
them): the canvas at the screen's device pixels, a size forced or refused
by the address, a size the GPU refuses, and ?loop."""

import os

import page_driver
import web_server
from page_common import CONTEXT_CLOCK_STEP_S, PAGE, QUESTION_SHOWN, STATS, answer, snapshot_at
from page_lifecycle import SAMPLE, WATCH

PLAYING = f"{STATS}.state === 'playing'"
CANVAS = "[document.getElementById('canvas').width, document.getElementById('canvas').height]"
DIALOG_TEXT = "document.getElementById('dialog-text').textContent"

# The program's range of heights (src/app/screen_size.h).
MIN_ROWS, MAX_ROWS = 360, 2160


def expected_size(box_width, box_height, ratio):
    """The page's rule: the 16:9 box in the viewport, in device pixels."""
    rows = round(min(box_height, box_width * 9 / 16) * ratio)
    rows = min(MAX_ROWS, max(MIN_ROWS, rows))
    return [rows * 16 // 9, rows]


async def playing_at(page, how="no-key", frames=5):
    """The question answered, the show playing; the canvas's size."""
    await answer(page, how)
    await page.wait_for(f"{PLAYING} && {STATS}.frames > {frames}", 300)
    return await page.evaluate(CANVAS)


async def in_step(page, engine, heard_s=1.5):
    """The show time against the sound heard, frame by frame (WATCH), over
    heard_s of sound: within the longest frame gap and a step of the
    engine's sound clock. Returns the frames a second meanwhile."""
    await page.evaluate(f"{STATS}.frameGapMaxMs = 0")
    show_before, heard_before = await page.evaluate(SAMPLE)
    frames_before = await page.evaluate(f"{STATS}.frames")
    started = await page.evaluate("performance.now()")
    await page.wait_for(f"{STATS}.frameHeard >= {heard_before + heard_s}", 120)
    show_after, heard_after = await page.evaluate(SAMPLE)
    frames = await page.evaluate(f"{STATS}.frames") - frames_before
    wall = (await page.evaluate("performance.now()") - started) / 1000
    gap = await page.evaluate(f"{STATS}.frameGapMaxMs") / 1000
    drift = (show_after - show_before) - (heard_after - heard_before)
    assert abs(drift) <= gap + CONTEXT_CLOCK_STEP_S[engine], \
        f"the picture is {drift:.3f} s off its sound, frames {gap:.3f} s apart"
    return frames / wall, drift, gap


async def sharp(engine, web_dir, out_dir, capture):
    """The canvas at the viewport's device pixels: at two device pixels to a
    CSS pixel in a 1280x720 window, 2560x1440. The show plays in step with
    its sound there. Watched again in full screen (in Chromium after the
    window was made smaller), the next canvas is the screen's device
    pixels."""
    async with web_server.serve(web_dir) as address, engine(scale=2) as browser:
        # In the logo, whose lit edges show the pixels.
        page = await browser.open(address + "index.html#t=10")
        await page.wait_for(QUESTION_SHOWN, 120)
        await page.evaluate(WATCH)
        seen = await playing_at(page)
        box = await page.evaluate(
            "(() => { const r = document.getElementById('stage').getBoundingClientRect();"
            " return [r.width, r.height, devicePixelRatio]; })()")
        wanted = expected_size(*box)
        rate, drift, gap = await in_step(page, browser.name)
        await page.screenshot(os.path.join(out_dir, "sharp.png"))
        print(f"sharp: {browser.name} {browser.version}, viewport {box[0]:g}x{box[1]:g} CSS "
              f"pixels at devicePixelRatio {box[2]:g}: canvas {seen[0]}x{seen[1]}; "
              f"{rate:.1f} frames a second, show time {drift * 1000:+.0f} ms off its sound "
              f"(frames {gap * 1000:.0f} ms apart at most)")
        assert seen == wanted, f"the canvas is {seen}, not {wanted}"
        assert seen == [2560, 1440], seen

        await page.press("Escape")
        await page.wait_for(QUESTION_SHOWN, 120)
        if browser.name == "chromium":
            await page.send("Emulation.setDeviceMetricsOverride", {
                "width": 960, "height": 540, "deviceScaleFactor": 2, "mobile": False})
        screen = await page.evaluate("[screen.width, screen.height, devicePixelRatio]")
        again = await playing_at(page, "yes-click")
        wanted = expected_size(*screen)
        print(f"sharp: again in full screen on a screen of {screen[0]}x{screen[1]} at "
              f"devicePixelRatio {screen[2]:g}: canvas {again[0]}x{again[1]}")
        assert again == wanted, f"the canvas is {again} in full screen, not {wanted}"


# What ?size= forces or is refused: (address, forced size or None, words said).
SIZE_CASES = (
    ("?size=1440", [2560, 1440], None),
    ("?size=abc", None, '"?size=abc" is not a size'),
    ("?size=999", None, '"?size=999" is not a size'),
)

# A GPU that draws at most 1000 pixels each way, as the page reads it.
SMALL_GPU = """
const getParameter = WebGL2RenderingContext.prototype.getParameter;
WebGL2RenderingContext.prototype.getParameter = function(name) {
    if (name === this.MAX_RENDERBUFFER_SIZE) return 1000;
    if (name === this.MAX_VIEWPORT_DIMS) return new Int32Array([1000, 1000]);
    return getParameter.call(this, name);
};"""


async def sizes(engine, web_dir, out_dir, capture):
    """?size= forces one of the show's heights; any other is said, and the
    show plays at the size the page picks. A GPU that draws less than the
    size picked (a stand-in, where the engine runs a script before the
    page's) gets the largest it draws, said in the console, and a picture."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        for query, forced, words in SIZE_CASES:
            page = await browser.open(f"{address}index.html{query}")
            if words:
                text = await page.wait_for(f"{PAGE}.state === 'bad size' && {DIALOG_TEXT}", 120)
                assert words in text, text
                await page.click_selector("#answer-start")
            box = await page.wait_for(
                f"{QUESTION_SHOWN} && (() => {{ const r = document.getElementById('stage')"
                ".getBoundingClientRect(); return [r.width, r.height, devicePixelRatio]; })()",
                120)
            seen = await playing_at(page)
            if words:
                # Said in the console too, with the size it plays at.
                assert any(words in line and f"{seen[0]}x{seen[1]}" in line
                           for line in page.console), page.console
            wanted = forced or expected_size(*box)
            print(f"sizes: {query} {'forces' if forced else 'is said, and plays at'} "
                  f"{seen[0]}x{seen[1]}" + (f" (\"{text}\")" if words else ""))
            assert seen == wanted, f"{query}: the canvas is {seen}, not {wanted}"
            # Ended before its tab is closed: Firefox, closing a tab that
            # played at 2560x1440 on a loaded machine, once left the next
            # tab's key unanswered for a minute.
            await page.press("Escape")
            await page.wait_for(QUESTION_SHOWN, 120)
            await page.close()

        try:
            # In the logo, well lit by then.
            page = await browser.open(address + "index.html#t=10", before_page=SMALL_GPU)
        except page_driver.Unsupported:
            print(f"sizes: {browser.name} runs no script before the page's: no small GPU")
            return
        await page.wait_for(QUESTION_SHOWN, 120)
        await page.evaluate(snapshot_at(10.5))
        seen = await playing_at(page)
        said = [line for line in page.console if "draws at most 1000x1000" in line]
        shot = await page.wait_for(f"{STATS}.snapshot", 300)
        lit = await page.evaluate(
            f"new Promise((done) => {{ const image = new Image(); image.onload = () => {{"
            " const c = document.createElement('canvas'); c.width = image.width;"
            " c.height = image.height; const g = c.getContext('2d'); g.drawImage(image, 0, 0);"
            " const d = g.getImageData(0, 0, c.width, c.height).data; let lit = 0;"
            " for (let i = 0; i < d.length; i += 4) if (Math.max(d[i], d[i + 1], d[i + 2]) > 24)"
            " ++lit; done(lit / (d.length / 4)); }; image.src = "
            f"{STATS}.snapshot; }})")
        await page.screenshot(os.path.join(out_dir, "small-gpu.png"))
        print(f"sizes: a GPU of 1000x1000 at most: canvas {seen[0]}x{seen[1]}, said "
              f"{said[:1]}; {lit:.1%} of the picture lit at 10.5 s")
        assert shot and lit > 0.001, "the picture is black"
        assert seen == [999, 562], seen
        assert said, f"the console does not say so: {page.console[-10:]}"


# The loop's first pass starts this late: its end comes within seconds.
LOOP_FROM = 135


async def loop(engine, web_dir, out_dir, capture):
    """?loop#t=135: asked once, in full screen; after the end the show
    begins again at its start in the same canvas and full screen, with no
    question; Esc ends it, and the page offers it again."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(f"{address}index.html?loop#t={LOOP_FROM}")
        await page.wait_for(QUESTION_SHOWN, 120)
        await answer(page, "yes-click")
        await page.wait_for(f"{PLAYING} && {STATS}.showTime >= {LOOP_FROM}", 300)
        await page.wait_for("!!document.fullscreenElement", 60)
        await page.evaluate("window.loopCanvas = document.getElementById('canvas'), "
                            f"{STATS}.frameGapMaxMs = 0, true")
        at = await page.wait_for(f"{STATS}.loops >= 1 && {STATS}.showTime >= 1 && "
                                 f"{STATS}.showTime", 120)
        state = await page.evaluate(
            f"[{STATS}.state, {PAGE}.showings, !!document.fullscreenElement, "
            "window.loopCanvas === document.getElementById('canvas'), "
            f"document.getElementById('dialog').hidden, {STATS}.frameGapMaxMs]")
        await page.screenshot(os.path.join(out_dir, "loop-again.png"))
        print(f"loop: from {LOOP_FROM} s through the end, then again at {at:.2f} s: state "
              f"{state[0]}, showings ended {state[1]}, full screen {state[2]}, same canvas "
              f"{state[3]}, no box {state[4]}; longest frame gap {state[5]:.0f} ms")
        # The program's last step was its loop: it plays on from its start.
        assert state[:5] == ["loop", 0, True, True, True], state
        await page.press("Escape")
        await page.wait_for(QUESTION_SHOWN, 60)
        ended = await page.evaluate(f"[{PAGE}.showings, !!document.fullscreenElement]")
        assert ended == [1, False], ended
        print("loop: Esc ended it, out of full screen, and the question is back")
