"""The browser build as its audience meets it, in each browser engine.

  page_test.py ENGINE SCENARIO WEB_DIR OUT_DIR CAPTURE_TOOL NATIVE_CHECKSUMS

ENGINE is chromium, firefox or webkit (engines.py).

Scenarios:
  question   the question appears; Yes (click) and No (key N) both start
             the show, Esc stops it and the page offers it again
  seek       #t= at 2, 10, 30, 60, 90 and 101.5 s shows the scene the
             native capture shows at that time
  checksums  every step of the whole show computed by the engine's own wasm
             runtime (checksums.html) equals the native program's
  nowebgl    without WebGL2 the page says "Window init fail"
  nosimd     a WebAssembly without SIMD (a stand-in, where the engine lets
             a test run a script before the page's): the page says so
  throttled  a stretch of the show, the processor slowed four times where
             the engine can: no underrun, and every sync reaches its scene
             within the longest wait between the page's looks at the held
             syncs (and a step of the engine's sound clock) of its note
  gap        the page held longer than the sound queued: the show's clock
             stands still for the sound's gap and stays with the music
  esc        the question answered by Esc: one more key starts the show
             with its sound (page_visitor.py, as the ones below)
  keyboard   the focused button marked, Tab kept in the box, Return on No
  keys       in the full-screen show every key but Esc ignored: still
             playing, full screen and in focus; Esc then ends it
  address    #t= for the first showing only; a time outside the show said
  visit      favicon, no console error, the page's title back; from disk
  slow       on a slow line the question at first paint, the download's
             progress after the answer, the show full screen with its
             sound; the line broken off after the answer, said
  phone      a phone held upright turned, or told to turn
  hidden     another tab in front of the full-screen show for longer than
             the sound queued, then the show's again: it plays on in the
             window, in step with its sound, to its end (page_lifecycle.py)
  frozen     the full-screen show's page frozen for longer than the sound
             queued, then back: the picture waits for the sound, and the
             show plays on to its end (page_lifecycle.py; Chromium only,
             the one engine that lets a test freeze a page)
  sharp      the canvas at the viewport's device pixels (two to a CSS
             pixel: 2560x1440), the show in step with its sound there
             (page_screen.py, as the two below)
  sizes      ?size=1440 forces 2560x1440, ?size=abc and ?size=999 are said;
             a GPU that draws less (a stand-in, Chromium) gets its largest
  loop       ?loop#t=135: the show begins again after its end, in the same
             canvas and full screen, no question; Esc ends it
  showings   ten showings in one tab: the page's process as large after
             the tenth as after the second, no wasm memory left alive, no
             timer or frame of an ended showing run (page_showings.py)

The program's report is read from window.tesselStats, the page's own state
from window.tesselPage (page_common.py). Exits 77 (skipped) when
the web build is missing; a missing engine fails.
"""

import asyncio
import base64
import functools
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import engines  # noqa: E402
import page_driver  # noqa: E402
import page_lifecycle  # noqa: E402
import page_screen  # noqa: E402
import page_showings  # noqa: E402
import page_visitor  # noqa: E402
import web_server  # noqa: E402
from page_common import (CONTEXT_CLOCK_STEP_S, PAGE, QUESTION_SHOWN, SOUND_RATE,  # noqa: E402
                         STATS, answer, snapshot_at)


async def question(engine, web_dir, out_dir, capture):
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 120)
        await page.screenshot(os.path.join(out_dir, "question.png"))
        # The words as laid out for the visitor (innerText: only what shows);
        # Firefox may lay the box out a moment after it is unhidden.
        text = await page.wait_for("document.body.innerText.includes('Run Fullscreen ?') || "
                                   "document.body.innerText", 30)
        assert text is True, f"the page shows {text!r}"
        for how in ("yes-click", "no-key"):
            await answer(page, how)
            # As long as the first wait for the question: on a loaded machine
            # WebKit's driver once answered nothing for a whole minute here.
            await page.wait_for(f"{PAGE}.state === 'loading' || {PAGE}.state === 'playing'", 120)
            # Past the logo's dark first seconds, so that the picture shows it.
            await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.frames > 30 && "
                                f"{STATS}.showTime >= 4", 300)
            await page.screenshot(os.path.join(out_dir, f"playing-{how}.png"))
            await page.press("Escape")
            await page.wait_for(QUESTION_SHOWN, 60)
        print("question: both answers start the show; Esc brings the question back")


SEEK_TIMES = os.environ.get("TESSEL_SEEK_TIMES", "2,10,30,60,90,101.5").split(",")

# How far the browser's first frame after a seek may be from the native
# still at the same show time. The scene state is the same to the bit; the
# browser draws through its own WebGL layer (ANGLE in Chromium and WebKit),
# the still straight on llvmpipe. Measured over the six times in the three
# engines: lit share within 0.0041 (the sea's many edges), mean colour of the
# lit pixels within 1.2 levels.
LIT_SHARE_TOLERANCE = 0.02
MEAN_COLOUR_TOLERANCE = 8.0


def signature(png):
    """Share of lit pixels and their mean colour: which scene, roughly where."""
    raw = subprocess.run(["convert", png, "-alpha", "off", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    lit = 0
    sums = [0, 0, 0]
    for i in range(0, len(raw), 3):
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        if max(r, g, b) > 24:
            lit += 1
            sums[0] += r
            sums[1] += g
            sums[2] += b
    pixels = len(raw) // 3
    mean = [c / lit for c in sums] if lit else [0.0, 0.0, 0.0]
    return lit / pixels, mean


def native_stills(capture, times, out_dir):
    listed = sorted(set(f"{t:.3f}" for t in times), key=float)
    subprocess.run([capture, "--size", "720", "--stills", ",".join(listed),
                    "--frames-dir", out_dir], check=True, stdout=subprocess.DEVNULL)
    return {t: os.path.join(out_dir, f"still-{float(t):07.3f}.png") for t in listed}


async def seek(engine, web_dir, out_dir, capture):
    """Each seek's first frame, read back by the page before it is shown,
    against the native capture's still at that frame's show time."""
    shots = []
    async with web_server.serve(web_dir) as address, engine() as browser:
        for t in SEEK_TIMES:
            page = await browser.open(f"{address}index.html#t={t}")
            await page.wait_for(QUESTION_SHOWN, 120)
            await page.evaluate(snapshot_at(t))
            await answer(page, "no-key")
            data = await page.wait_for(f"{STATS}.snapshot", 300)
            moment = await page.evaluate(f"{STATS}.snapshotTime")
            await page.close()
            shot = os.path.join(out_dir, f"browser-{t}.png")
            with open(shot, "wb") as out:
                out.write(base64.b64decode(data.split(",", 1)[1]))
            shots.append((t, moment, shot))
            # The seek lands on its time: its first frame is there.
            assert float(t) <= moment < float(t) + 0.5, f"seek to {t} s showed {moment} s first"

    # A note right on the frame's time is heard by then and reaches the live
    # frame, while the capture mixes only the sound before a step's time and
    # shows it a step later: the still of the next step may be the match.
    step = 1.0 / 60.0
    stills = native_stills(capture, [m + d for _, m, _ in shots for d in (0.0, step)],
                           os.path.join(out_dir, "native"))
    failures = []
    for t, moment, shot in shots:
        share, mean = signature(shot)
        best = None
        for moment_native in (moment, moment + step):
            native_share, native_mean = signature(stills[f"{moment_native:.3f}"])
            gaps = (abs(share - native_share),
                    max(abs(a - b) for a, b in zip(mean, native_mean)), moment_native)
            if best is None or gaps[0] / LIT_SHARE_TOLERANCE + gaps[1] / MEAN_COLOUR_TOLERANCE < \
                    best[0] / LIT_SHARE_TOLERANCE + best[1] / MEAN_COLOUR_TOLERANCE:
                best = gaps
        share_gap, colour_gap, matched = best
        print(f"seek {t:>5} s: first frame at {moment:.3f} s; lit share {share:.4f}, mean colour "
              f"{[round(c) for c in mean]}; nearest native still at {matched:.3f} s: lit share "
              f"gap {share_gap:.4f}, colour gap {colour_gap:.1f}")
        if share_gap > LIT_SHARE_TOLERANCE or colour_gap > MEAN_COLOUR_TOLERANCE:
            failures.append(t)
    assert not failures, f"the browser shows another picture at {failures} s"


async def checksums(engine, web_dir, out_dir, capture, native):
    """The show's numbers in this engine's wasm runtime: each step's
    checksum, as the native program computes them."""
    expected = subprocess.run([native], check=True, capture_output=True, text=True).stdout
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "checksums.html")
        status = await page.wait_for("window.checksumsExit !== undefined && "
                                     "String(window.checksumsExit)", 600)
        lines = await page.evaluate("window.checksums.join('\\n')")
    with open(os.path.join(out_dir, f"checksums-{browser.name}.txt"), "w") as out:
        out.write(lines + "\n")
    assert status == "0", f"the checksum program ended with {status}"
    ours = [line for line in lines.splitlines() if not line.startswith("#")]
    theirs = [line for line in expected.splitlines() if not line.startswith("#")]
    assert theirs[-1] == "end 8400", f"the native program ran to {theirs[-1]!r}"
    differing = [(a, b) for a, b in zip(ours, theirs) if a != b]
    assert len(ours) == len(theirs) and not differing, \
        f"{len(differing)} steps differ, first {differing[:1]}; {len(ours)} lines of {len(theirs)}"
    print(f"checksums: {browser.name} {browser.version} computes all {len(ours) - 1} steps of "
          f"the show as the native program does ({lines.splitlines()[0]})")


async def nowebgl(engine, web_dir, out_dir, capture):
    async with web_server.serve(web_dir) as address, \
            engine(webgl=False) as browser:
        page = await browser.open(address + "index.html")
        await answer(page, "no-key")
        await page.wait_for(f"{PAGE}.state === 'failed'", 120)
        text = await page.wait_for(
            "document.body.innerText.includes('Window init fail') && document.body.innerText", 60)
        await page.screenshot(os.path.join(out_dir, "nowebgl.png"))
        assert "Window init fail" in text, text
        print("nowebgl: the page says", " / ".join(line for line in text.splitlines() if line))


async def nosimd(engine, web_dir, out_dir, capture):
    """An engine whose WebAssembly has no SIMD, as older ones: the page says
    why the show cannot play instead of failing to compile it."""
    no_simd = ("const validate = WebAssembly.validate; WebAssembly.validate = (bytes) => "
               "!new Uint8Array(bytes).includes(253) && validate(bytes);")
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "index.html", before_page=no_simd)
        text = await page.wait_for(f"{PAGE}.state === 'failed' && document.body.innerText", 60)
        await page.screenshot(os.path.join(out_dir, "nosimd.png"))
        assert "lacks SIMD" in text, text
        print("nosimd: the page says", " / ".join(line for line in text.splitlines() if line))


# The most sound the page queues ahead (web_sound_queue.h's FullLeadSeconds).
LONGEST_LEAD_MS = 30000


async def throttled(engine, web_dir, out_dir, capture, seconds=30):
    """A stretch of the show with the creature's notes, slowed four times,
    once the show has played long enough to fill its queue of sound."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "index.html#t=62")
        await answer(page, "no-key")
        await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.showTime >= 62", 300)
        await page.wait_for(f"{STATS}.audioQueuedMs >= {LONGEST_LEAD_MS * 0.9}", 300)
        try:
            await page.throttle(4)
            slowed = 4
        except page_driver.Unsupported:
            slowed = 1
        # Counted from here: the seek itself blocks the page while it steps.
        await page.evaluate(f"{STATS}.underruns = 0, {STATS}.syncLateMs.length = 0, "
                            f"{STATS}.frameGapMaxMs = 0, {STATS}.syncLookGapMaxMs = 0, "
                            f"{STATS}.syncsDelivered = 0")
        start_time = await page.evaluate(f"{STATS}.showTime")
        start_frames = await page.evaluate(f"{STATS}.frames")
        await page.wait_for(f"{STATS}.showTime >= {start_time + float(seconds)}", 600)
        stats = await page.evaluate(STATS)
        if slowed > 1:
            await page.throttle(1)
        late = sorted(stats["syncLateMs"])
        gap = stats["frameGapMaxMs"]
        look_gap = stats["syncLookGapMaxMs"]
        print(f"throttled x{slowed} for {seconds} s of show from {start_time:.1f} s: "
              f"{stats['frames'] - start_frames} frames, longest frame gap {gap:.0f} ms, "
              f"longest wait between looks at the syncs {look_gap:.0f} ms, "
              f"underruns {stats['underruns']}, syncs {stats['syncsDelivered']}, lateness median "
              f"{late[len(late) // 2] if late else 0:.1f} ms, max {late[-1] if late else 0:.1f} ms")
        assert late, "no sync was delivered"
        # The sound is mixed on the page's thread, up to LONGEST_LEAD_MS ahead,
        # and the queue is filled again after each frame: only a frame that
        # holds the page about as long (a software renderer's, when the GPU
        # process falls behind and WebGL calls wait for it; 14 to 18 s seen
        # here) may empty it. Below four fifths of it, none is allowed.
        if gap < 0.8 * LONGEST_LEAD_MS:
            assert stats["underruns"] == 0, f"{stats['underruns']} underruns"
        else:
            print(f"throttled: a frame held the page {gap:.0f} ms, longer than the "
                  f"{LONGEST_LEAD_MS} ms of sound queued at most: underruns not judged")
        # A sync is released at the first look at the held syncs after its
        # note is heard, and the page looks between frame steps (a timer and
        # each animation frame), so the longest wait between looks bounds how
        # late one reaches its scene; the time heard is known to a step of the
        # engine's sound clock (after a frame of 554 ms in Firefox, a sync
        # released 559.8 ms after its note). The wait between looks outlasts
        # the frame gap by the browser's own work after a frame: with two
        # suites beside a four-times throttled Chromium, a sync 1,444 ms late
        # after frames at most 1,306.5 ms apart.
        assert look_gap > 0, "the page never looked at the held syncs"
        allowed = look_gap + CONTEXT_CLOCK_STEP_S[browser.name] * 1000
        assert late[-1] <= allowed, \
            f"a sync {late[-1]:.1f} ms late, looks at most {look_gap:.1f} ms apart"


async def gap(engine, web_dir, out_dir, capture):
    """The page held longer than the sound queued ahead: the sound stops and
    resumes late, and the show's clock stands still for as long, so the
    cues stay with the music. In the star field, whose frames come steadily,
    from its start: the hold is the queue and 3 s more (up to 33 s)."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "index.html#t=100.2")
        await answer(page, "no-key")
        await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.showTime >= 100.5", 300)
        sample = (f"[{STATS}.showTime, {STATS}.audioFramesPlayed / {SOUND_RATE}, "
                  "performance.now() / 1000]")

        async def steady_frame_gap(frames_to_see):
            """The longest wait between frames over the next few frames, in s."""
            await page.evaluate(f"{STATS}.frameGapMaxMs = 0")
            frames = await page.evaluate(f"{STATS}.frames")
            await page.wait_for(f"{STATS}.frames > {frames + frames_to_see}", 300)
            return await page.evaluate(f"{STATS}.frameGapMaxMs") / 1000

        gap_before = await steady_frame_gap(6)
        show_before, heard_before, wall_before = await page.evaluate(sample)
        # The queue's length read in the same task that holds the page: read
        # from here, it grew by the frames before the hold began (by 700 ms
        # in Firefox, whose queue was still filling), and the hold fell short.
        # Held 3 s past it: a silence far above the sound clock's steps and
        # the frames' gaps, which the check below can tell from none.
        queued, hold_ms = await page.evaluate(
            f"(() => {{ const queued = {STATS}.audioQueuedMs, hold = queued + 3000; "
            "const until = performance.now() + hold; while (performance.now() < until) {} "
            "return [queued, hold]; })()", timeout=120)
        frames = await page.evaluate(f"{STATS}.frames")
        await page.wait_for(f"{STATS}.frames > {frames + 2}", 300)
        gap_after = await steady_frame_gap(8)
        stats = await page.evaluate(STATS)
        show_after, heard_after, wall_after = await page.evaluate(sample)
        drift = (show_after - show_before) - (heard_after - heard_before)
        # The sound's gap as the listener has it: time passed less sound
        # heard, whatever the page's own count of underruns says.
        silent = (wall_after - wall_before) - (heard_after - heard_before)
        print(f"gap: page held {hold_ms:.0f} ms with {queued:.0f} ms queued; underruns "
              f"{stats['underruns']}, sound gaps {stats.get('soundGapMs', 0):.0f} ms; show time "
              f"moved {show_after - show_before:.3f} s, the sound heard "
              f"{heard_after - heard_before:.3f} s; frames {gap_before * 1000:.0f} and "
              f"{gap_after * 1000:.0f} ms apart at most; the sound silent {silent:.3f} s")
        assert silent >= 0.6, "no gap in the sound"
        assert stats["state"] == "playing", "the show ended before it was measured"
        # A reading of the show time is the last frame's: each may be one
        # frame old.
        assert abs(drift) <= max(gap_before, gap_after) + 0.1, \
            f"the show's clock is {drift:.3f} s off the sound"


def main():
    engine, scenario, web_dir, out_dir, capture, native = sys.argv[1:7]
    if not os.path.exists(os.path.join(web_dir, "index.html")):
        print(f"no web build in {web_dir}")
        return 77
    program = engines.PROGRAMS[engine]
    if not os.access(program, os.X_OK):
        # The install step puts every engine on the machine: none is optional.
        print(f"no {engine} at {program}: run scripts/install-deps")
        return 1
    os.makedirs(out_dir, exist_ok=True)
    scenarios = {"question": question, "checksums": functools.partial(checksums, native=native),
                 "seek": seek, "nowebgl": nowebgl, "nosimd": nosimd,
                 "throttled": throttled, "gap": gap, "esc": page_visitor.esc_sound,
                 "keyboard": page_visitor.keyboard, "keys": page_visitor.keys,
                 "address": page_visitor.address,
                 "visit": page_visitor.visit, "slow": page_visitor.slow,
                 "phone": page_visitor.phone, "hidden": page_lifecycle.hidden,
                 "frozen": page_lifecycle.frozen, "sharp": page_screen.sharp,
                 "sizes": page_screen.sizes, "loop": page_screen.loop,
                 "showings": page_showings.showings}
    browser = functools.partial(engines.browser, engine)
    asyncio.run(scenarios[scenario](browser, web_dir, out_dir, capture))
    return 0


if __name__ == "__main__":
    sys.exit(main())
