"""The paths visitors take every day, beyond the straight one: an answer by
Esc, the keyboard alone, an address with a seek, a whole visit's console and
icon, a slow or broken line, a page opened from disk, a phone held upright. Each
scenario is one of page_test.py's; they share its helpers."""

import asyncio
import os

import web_server
from page_common import PAGE, QUESTION_SHOWN, STATS, answer

PLAYING = f"{STATS}.state === 'playing'"
DIALOG_TEXT = "document.getElementById('dialog-text').textContent"


async def esc_sound(engine, web_dir, out_dir, capture):
    """Esc is no gesture to a browser: the page asks for one more key before
    the show starts, and the show then plays with its sound."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 120)
        await page.press("Escape")
        text = await page.wait_for(f"{PAGE}.state === 'waiting for sound' && {DIALOG_TEXT}", 30)
        await page.screenshot(os.path.join(out_dir, "esc-asks-for-a-key.png"))
        assert "sound" in text, text
        # A click anywhere, away from the box's button.
        await page.click(40, 40)
        await page.wait_for(f"{PLAYING} && {PAGE}.answer === false", 120)
        heard = await page.wait_for(f"{STATS}.audioFramesPlayed > 0 && {STATS}.audioFramesPlayed",
                                    60)
        await page.wait_for(f"{STATS}.audioFramesPlayed > {heard + 22050}", 60)
        print(f"esc: the page asked \"{text}\"; after a click the sound plays "
              f"({heard} frames heard, then half a second more)")


async def keyboard(engine, web_dir, out_dir, capture):
    """The focused button is marked, Tab and Shift+Tab go round the box's
    buttons, and Return answers with the focused one."""
    async with web_server.serve(web_dir) as address, engine() as browser:
        page = await browser.open(address + "index.html")
        await page.wait_for(QUESTION_SHOWN, 120)
        focus = "document.activeElement && document.activeElement.id"
        outline = "getComputedStyle(document.activeElement).outlineStyle"
        assert await page.evaluate(focus) == "answer-yes"
        assert await page.evaluate(outline) != "none", "the focused button is not marked"
        await page.screenshot(os.path.join(out_dir, "focus-ring.png"))
        visited = []
        for shift in (False, False, True):
            await page.press("Tab", shift=shift)
            visited.append(await page.evaluate(focus))
        assert visited == ["answer-no", "answer-yes", "answer-no"], visited
        await page.press("Enter")
        await page.wait_for(f"{PAGE}.answer !== undefined", 60)
        assert await page.evaluate(f"{PAGE}.answer") is False, "Return on No answered Yes"
        assert await page.evaluate("document.fullscreenElement") is None
        print(f"keyboard: focus ring on Yes; Tab, Tab, Shift+Tab visit {visited}; "
              "Return on No answers No")


# Keys a visitor may press during the show, with Shift or not.
STRAY_KEYS = ((" ", False), ("ArrowDown", False), ("ArrowRight", False), ("PageDown", False),
              ("End", False), ("Enter", False), ("Tab", False), ("Tab", True), ("q", False),
              ("y", False), ("n", False), ("Backspace", False))
WHERE = ("[document.fullscreenElement !== null, document.hasFocus(), scrollX, scrollY, "
         "location.href]")


async def keys(engine, web_dir, out_dir, capture):
    """Every key but Esc is the show's to ignore: in full screen each one
    leaves it playing, full screen, the page in focus, unscrolled, at its
    address. Esc then ends it and the question is back."""
    async with web_server.serve(web_dir) as base, engine() as browser:
        page = await browser.open(base + "index.html#t=30")
        await answer(page, "yes-click")
        await page.wait_for(f"{PLAYING} && {STATS}.frames > 5", 300)
        before = await page.evaluate(WHERE)
        assert before[:2] == [True, True], f"the show is not full screen in focus: {before}"
        for key, shift in STRAY_KEYS:
            frames = await page.evaluate(f"{STATS}.frames")
            await page.press(key, shift=shift)
            await page.wait_for(f"{PLAYING} && {STATS}.frames > {frames + 2}", 120)
            where = await page.evaluate(WHERE)
            assert where == before, f"after {'Shift+' if shift else ''}{key!r}: {where}, " \
                f"not {before}"
        await page.screenshot(os.path.join(out_dir, "after-keys.png"))
        await page.press("Escape")
        await page.wait_for(QUESTION_SHOWN, 60)
        print(f"keys: {len(STRAY_KEYS)} keys left the full-screen show playing in focus; "
              "Esc then ended it")


async def started_at(page):
    """Answers No, then the show time of the first frame the page reports."""
    await answer(page, "no-key")
    return await page.wait_for(f"{PLAYING} && {STATS}.frames > 0 && {STATS}.showTime + 1",
                               300) - 1


async def address(engine, web_dir, out_dir, capture):
    """#t= is the first showing's only; a time outside the show says so and
    offers the show from its start."""
    async with web_server.serve(web_dir) as base, engine() as browser:
        page = await browser.open(base + "index.html#t=138")
        await answer(page, "no-key")
        await page.wait_for(f"{PLAYING} && {STATS}.showTime >= 138", 300)
        await page.wait_for(f"{PAGE}.showings === 1", 120)
        first = await started_at(page)
        assert first < 5, f"watching again started at {first:.1f} s"
        print(f"address: after #t=138 the show ended; watching again starts at {first:.2f} s")
        await page.close()

        # A malformed escape once threw before the page could ask anything.
        for seek, words in (("9999", "past its end"), ("-5", "before the show's start"),
                            ("soon", "not a time"), ("%E0%A4", "not a time")):
            page = await browser.open(f"{base}index.html#t={seek}")
            text = await page.wait_for(f"{PAGE}.state === 'bad seek' && {DIALOG_TEXT}", 120)
            assert words in text, text
            if seek == "9999":
                await page.screenshot(os.path.join(out_dir, "seek-past-end.png"))
            await page.click_selector("#answer-start")
            at = await started_at(page)
            assert at < 5, f"#t={seek}: the show started at {at:.1f} s"
            print(f"address: #t={seek} says \"{text}\"; the show then starts at {at:.2f} s")
            await page.close()


async def visit(engine, web_dir, out_dir, capture):
    """A whole visit: the icon is there, the console shows no error, and the
    tab's title is the page's again once the show is over. A page opened
    from disk says to serve it."""
    async with web_server.serve(web_dir) as base, engine() as browser:
        page = await browser.open(base + "index.html")
        await answer(page, "yes-click")
        await page.wait_for(f"{PLAYING} && {STATS}.frames > 10", 300)
        during = await page.evaluate("document.title")
        await page.press("Escape")
        await page.wait_for(QUESTION_SHOWN, 120)
        after = await page.evaluate("document.title")
        icon = await page.evaluate(
            "fetch(document.querySelector('link[rel=icon]').href).then(r => r.status)")
        icons = [status for url, status in page.responses if url.endswith("favicon.ico")]
        # The server sends no-cache with an ETag: a browser that asks again
        # for the icon it keeps is told it is current (304).
        assert icon == 200 and all(status in (200, 304) for status in icons), (icon, icons)
        assert not page.errors, f"the console shows errors: {page.errors}"
        assert after == "Tessel", f"the title after the show is {after!r}"
        print(f"visit: favicon {icons or [icon]}, no console error; title {during!r} during the show, "
              f"{after!r} after")

        page = await browser.open("file://" + os.path.abspath(os.path.join(web_dir, "index.html")))
        text = await page.wait_for(f"{PAGE}.state === 'failed' && document.body.innerText", 60)
        await page.screenshot(os.path.join(out_dir, "from-disk.png"))
        assert "served over HTTP" in text and "serve-web" in text, text
        print("visit: from disk the page says", text.strip().splitlines()[0])


async def slow(engine, web_dir, out_dir, capture):
    """On a line of 1.6 Mbit/s the question comes at the page's first paint,
    before a tenth of the program has arrived. Answered Yes while the
    program is held midway, the download's progress shows; let go, the show
    plays full screen with its sound. Then the line breaks off after the
    answer: the page says the connection failed, out of full screen."""
    program = os.path.join(web_dir, "tessel.wasm")
    # Held at a fifth of the smallest copy the browser may take, so that it
    # is midway whichever it takes.
    smallest = min(os.path.getsize(program + suffix)
                   for suffix in ("", ".br", ".gz") if os.path.exists(program + suffix))
    loop = asyncio.get_running_loop()
    for how in ("go on", "break off"):
        hold = web_server.Hold(at=smallest // 5)
        async with web_server.serve(web_dir, bits_per_second=1_600_000, hold=hold) as base, \
                engine() as browser:
            page = await browser.open(base + "index.html")
            await page.wait_for(QUESTION_SHOWN, 120)
            download = await page.evaluate(f"{PAGE}.download")
            assert download["total"] > 0, download
            assert download["whenAsked"] < download["total"] / 10, \
                f"the question waited for {download['whenAsked']} of {download['total']} bytes"
            await answer(page, "yes-key")
            # The answer came before the download's end, which waits for the test.
            assert await page.evaluate(f"{PAGE}.download.received < {PAGE}.download.total")
            assert await loop.run_in_executor(None, hold.reached.wait, 120), \
                "the program's download never reached the hold"
            text = await page.wait_for(
                f"{PAGE}.state === 'loading' && !document.getElementById('loading').hidden && "
                "document.getElementById('loading-bar').value > 0 && "
                "document.getElementById('loading-text').textContent", 120)
            assert " of " in text and "MB" in text, text
            hold.release(how)
            if how == "go on":
                await page.screenshot(os.path.join(out_dir, "download-progress.png"))
                await page.wait_for(f"{PLAYING} && {STATS}.frames > 10", 300)
                heard = await page.wait_for(
                    f"{STATS}.audioFramesPlayed > 0 && {STATS}.audioFramesPlayed", 60)
                await page.wait_for(f"{STATS}.audioFramesPlayed > {heard + 22050}", 60)
                shown = await page.evaluate(
                    f"[{STATS}.window, document.fullscreenElement !== null, "
                    "document.getElementById('loading').hidden, "
                    "navigator.audioSession ? navigator.audioSession.type : null]")
                window, full_screen, progress_gone, session = shown
                # The program's window in a mode of full screen (fullscreen or
                # desktop), not windowed, and the page's element in full screen.
                assert window.split()[-1] != "windowed" and full_screen, shown
                assert progress_gone, "the progress stays after the download"
                # Where the engine knows the word, the sound is said to be
                # playback (so that a silenced iPhone plays it).
                assert session in (None, "playback"), session
                print(f"slow: the question at {download['whenAsked']} of {download['total']} "
                      f"bytes; answered Yes midway, the page showed \"{text}\"; the show then "
                      f"played full screen with its sound; audio session: "
                      f"{session or 'none in this engine'}")
            else:
                said = await page.wait_for(
                    f"{PAGE}.state === 'failed' && document.body.innerText", 120)
                await page.screenshot(os.path.join(out_dir, "download-broke-off.png"))
                assert "could not be downloaded: the connection failed" in said, said
                await page.wait_for("document.fullscreenElement === null", 30)
                print("slow: the line broke off after the answer; the page says "
                      + " / ".join(line for line in said.splitlines() if line))


async def phone(engine, web_dir, out_dir, capture):
    """A phone held upright: full screen turns it to landscape where the
    browser lets the page, or the page says to turn it."""
    async with web_server.serve(web_dir) as base, engine() as browser:
        page = await browser.open(base + "index.html", phone=True)
        await page.wait_for(QUESTION_SHOWN, 120)
        size = await page.evaluate("`${innerWidth}x${innerHeight}`")
        touch = await page.evaluate("matchMedia('(pointer: coarse)').matches")
        await answer(page, "yes-key")
        if touch:
            state = await page.wait_for(
                f"{PLAYING} && (screen.orientation.type.startsWith('landscape') ? 'locked' : "
                "!document.getElementById('rotate-hint').hidden && 'hint')", 300)
        else:
            # An engine that cannot pretend a touch screen (WebKitGTK's driver)
            # shows an upright desktop window, where the hint has no place.
            await page.wait_for(f"{PLAYING} && {STATS}.frames > 10", 300)
            assert await page.evaluate("document.getElementById('rotate-hint').hidden"), \
                "the hint to turn shows without a touch screen"
            state = "no touch screen to pretend: plays upright, no hint"
        # Past the logo's dark first seconds, so that the picture shows it.
        await page.wait_for(f"{STATS}.showTime >= 4", 300)
        await page.screenshot(os.path.join(out_dir, "phone-upright.png"))
        print(f"phone: {size}{' with touch' if touch else ''}, full screen: {state}")
