"""The page sent to the background during a full-screen show and brought
back, as a visitor's tab switch and a phone's frozen page do it (page_test.py
runs them): the show is not ended by the browser leaving full screen, its
picture is with its sound again once the page is back, and it plays on to
its end."""

import asyncio

import web_server
from page_common import (CONTEXT_CLOCK_STEP_S, QUESTION_SHOWN, SHOW, SOUND_RATE, STATS,
                         STATS_MADE, answer)

# The most sound the page queues ahead: the page is away for longer, so that
# nothing queued covers it.
LONGEST_LEAD_S = SHOW["fullLeadSeconds"]
AWAY_BEYOND_QUEUE_S = 5.0
# Started late enough that the end comes soon after the page is back, early
# enough that a show which went on while away has not ended by then.
START_AT = 90
SHOW_END = SHOW["showSeconds"]

IN_FRONT = "document.visibilityState === 'visible' && document.hasFocus()"

# Kept on the page's counters as the program writes them: the sound heard
# when each frame was reported (the pump runs between frames, so it is at
# most a few milliseconds old then, where a reading from here may be a whole
# frame old), and the show time and sound heard when the show ended, which
# the page's next showing would reset.
WATCH = f"""(() => {{
    const stats = {STATS_MADE};
    const heard = () => stats.audioFramesPlayed / {SOUND_RATE};
    let state = stats.state;
    let showTime = stats.showTime;
    Object.defineProperty(stats, 'state', {{
        configurable: true,
        get: () => state,
        set: (value) => {{
            if (value === 'end' && stats.endedAt === undefined) {{
                stats.endedAt = stats.showTime;
                stats.endedHeard = heard();
            }}
            state = value;
        }},
    }});
    Object.defineProperty(stats, 'showTime', {{
        configurable: true,
        get: () => showTime,
        set: (value) => {{
            showTime = value;
            stats.frameHeard = heard();
        }},
    }});
    return true;
}})()"""

# The last frame's show time and the sound heard then.
SAMPLE = f"[{STATS}.showTime, {STATS}.frameHeard]"


async def start_full_screen(page):
    """The show at START_AT in full screen, its queue of sound full."""
    await page.wait_for(QUESTION_SHOWN, 120)
    await page.evaluate(WATCH)
    await answer(page, "yes-click")
    await page.wait_for(f"{STATS}.state === 'playing' && {STATS}.showTime >= {START_AT + 0.5}",
                        300)
    await page.wait_for("!!document.fullscreenElement", 60)
    await page.wait_for(f"{STATS}.audioQueuedMs >= {LONGEST_LEAD_S * 1000 * 0.9}", 300)


async def frame_gap(page, frames_to_see=6):
    """The longest wait between frames over the next few frames, in s."""
    await page.evaluate(f"{STATS}.frameGapMaxMs = 0")
    frames = await page.evaluate(f"{STATS}.frames")
    await page.wait_for(f"{STATS}.frames > {frames + frames_to_see}", 300)
    return await page.evaluate(f"{STATS}.frameGapMaxMs") / 1000


async def back_from(page, other):
    """The other tab closed, the page's in front again."""
    await other.close()
    await page.bring_to_front()
    await page.wait_for(IN_FRONT, 60)


async def to_another_tab_and_back(browser, page):
    other = await browser.open("about:blank")
    await back_from(page, other)


async def back_in_step(page, name, before, away_s, engine):
    """One second of sound after the page is back: still playing, in step
    with its sound (within a frame and a step of the engine's sound clock),
    and on to its end."""
    show_before, heard_before = before
    await page.wait_for(IN_FRONT, 60)
    frames = await page.evaluate(f"{STATS}.frames")
    await page.wait_for(f"{STATS}.frames > {frames} || {STATS}.state !== 'playing'", 120)
    show_back, heard_back = await page.evaluate(SAMPLE)
    print(f"{name}: at the first frame back, the show time moved {show_back - show_before:.3f} s, "
          f"the sound heard {heard_back - heard_before:.3f} s")
    await page.wait_for(f"{STATS}.frameHeard >= {heard_back + 1.0} || "
                        f"{STATS}.state !== 'playing'", 120)
    state = await page.evaluate(f"{STATS}.state")
    show_after, heard_after = await page.evaluate(SAMPLE)
    gap = await frame_gap(page) if state == "playing" else 0.0
    step = CONTEXT_CLOCK_STEP_S[engine]
    drift = (show_after - show_before) - (heard_after - heard_before)
    print(f"{name}: away {away_s:.1f} s; 1 s after the page is back the show time moved "
          f"{show_after - show_before:.3f} s, the sound heard {heard_after - heard_before:.3f} "
          f"s: {drift * 1000:+.0f} ms apart (frames {gap * 1000:.0f} ms apart at most, the sound's "
          f"clock steps {step * 1000:.0f} ms); "
          f"state {state}")
    assert state == "playing", \
        f"the show ended when the page came back, at {await page.evaluate(f'{STATS}.endedAt')} s"
    assert abs(drift) <= gap + step, \
        f"the picture is {drift:.3f} s off its sound, frames {gap:.3f} s apart"
    # Its end: the last frame shown may be well before it (a frame that held
    # the page for seconds, as a software renderer's may), so the show's time
    # is told by the sound heard then.
    ended_heard = await page.wait_for(f"{STATS}.endedHeard", 300)
    ended_at = ended_heard + show_before - heard_before
    print(f"{name}: the show ended at {ended_at:.2f} s of {SHOW_END:.0f} by its sound "
          f"(last frame at {await page.evaluate(f'{STATS}.endedAt'):.2f} s)")
    assert ended_at >= SHOW_END - 0.5, \
        f"the show ended at {ended_at:.2f} s, before its end; console: {page.console[-20:]}"


async def hidden(engine, web_dir, out_dir, capture):
    """Another tab opened in front of the full-screen show, for longer than
    its queue of sound, then the show's tab brought back: the browser left
    full screen and hid the page, as a tab switch does."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(f"{address}index.html#t={START_AT}")
        await start_full_screen(page)
        before = await page.evaluate(SAMPLE)
        started = await page.evaluate("performance.now()")
        other = await browser.open("about:blank")
        await page.wait_for("document.hidden && !document.fullscreenElement", 60)
        # A hidden page still runs: its sound plays on, past all it had queued.
        await page.wait_for(f"{STATS}.audioFramesPlayed / {SOUND_RATE} >= "
                            f"{before[1] + LONGEST_LEAD_S + AWAY_BEYOND_QUEUE_S} || "
                            f"{STATS}.state !== 'playing'", 300)
        await back_from(page, other)
        away_s = (await page.evaluate("performance.now()") - started) / 1000
        await back_in_step(page, "hidden", before, away_s, browser.name)


async def frozen(engine, web_dir, out_dir, capture):
    """The full-screen show's page frozen for longer than its queue of sound,
    as phones do to pages in the background, then thawed and brought back."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(f"{address}index.html#t={START_AT}")
        await start_full_screen(page)
        before = await page.evaluate(SAMPLE)
        started = await page.evaluate("performance.now()")
        await page.freeze()
        # How long the page stays frozen is the scenario itself, not a wait
        # for the program, which does not run meanwhile.
        await asyncio.sleep(LONGEST_LEAD_S + AWAY_BEYOND_QUEUE_S)
        await page.thaw()
        # Freezing hid the page; a tab switch there and back shows it again.
        await to_another_tab_and_back(browser, page)
        away_s = (await page.evaluate("performance.now()") - started) / 1000
        assert away_s >= LONGEST_LEAD_S + AWAY_BEYOND_QUEUE_S, f"frozen only {away_s:.1f} s"
        await back_in_step(page, "frozen", before, away_s, browser.name)
