"""WebKit's client (webdriver.py) where the scenarios do not take it: what
the console hook keeps, a script's error, a browser that stops answering,
and a block that fails. Nothing it started may be left running.

  webdriver_test.py

Needs what webdriver.py needs; no web build.
"""

import asyncio
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import page_driver  # noqa: E402
import web_server  # noqa: E402
import webdriver  # noqa: E402

# Served over HTTP: WebKit tells a data: page's exceptions only as "Script error.".
PAGE = "<!doctype html><title>t</title><body>client test</body>"

# What the page does, and the line it leaves in page.console and whether in
# page.errors too.
CONSOLE_CASES = [
    ("console.log('plain', 1, {a: 2})", 'plain 1 {"a":2}', False),
    ("console.warn('careful')", "careful", False),
    ("console.error('said in red')", "said in red", True),
    ("console.assert(false, 'not so')", "Assertion failed: not so", True),
    ("setTimeout(() => { throw new TypeError('thrown later'); })",
     "exception: TypeError: thrown later", True),
    ("Promise.reject(new RangeError('nobody held it'))",
     "exception: unhandled rejection: RangeError: nobody held it", True),
    ("document.body.append(Object.assign(document.createElement('img'), "
     "{src: 'http://127.0.0.1:9/missing.png'}))", "failed to load http://127.0.0.1:9/missing.png",
     True),
]


def running(started):
    """Those of the (pid, start) pairs still running: the same process, not
    another given its id since. Two suites side by side on this machine wrap
    its 32,768 ids within minutes; the test then found ids 943 and 945 "left
    running" 5 s into a run that had ended every process it knew of."""
    return [pid for pid, start in started
            if start is not None and webdriver.started_at(pid) == start and not webdriver._zombie(pid)]


def started_by(browser):
    pids = [browser.xvfb.pid, browser.driver.pid, *webdriver.descendants(browser.driver.pid)]
    return [(pid, webdriver.started_at(pid)) for pid in pids]


async def console_and_errors(address):
    async with webdriver.Browser() as browser:
        page = await browser.open(address + "index.html")
        for action, line, error in CONSOLE_CASES:
            page.console.clear()
            page.errors.clear()
            await page.evaluate(f"({action}), true")
            # Each evaluate brings what was kept until it returned: a line
            # said later comes with a later one.
            await page.wait_for("window.__tesselConsole.lines.length > 0 || "
                                f"{'true' if page.console else 'false'}", 30)
            kept = page.console
            assert any(entry.startswith(line) for entry in kept), (action, kept)
            assert bool(page.errors) == error, (action, page.errors)
        # A script that throws, or whose promise fails, is the caller's error,
        # and the page goes on answering.
        for expression, words in (("nosuchname", "ReferenceError"),
                                  ("Promise.reject(new Error('no'))", "Error: no"),
                                  ("(", "Unexpected token")):
            try:
                await page.evaluate(expression)
            except page_driver.ProtocolError as error:
                assert words in str(error), (expression, error)
            else:
                raise AssertionError(f"{expression} did not fail")
        assert await page.evaluate("Promise.resolve({a: [1, null]})") == {"a": [1, None]}
        assert await page.evaluate("undefined") is None
        started = started_by(browser)
    assert not running(started), f"left running: {running(started)}"
    print("webdriver: console lines, exceptions, failed loads kept; script errors raised")


async def hung_browser(address):
    """A page that never returns: the browser is ended at the call's time-out,
    and every call after fails at once."""
    async with webdriver.Browser() as browser:
        page = await browser.open(address + "index.html")
        started = started_by(browser)
        try:
            await page.evaluate("(() => { while (true) {} })()", timeout=2)
        except webdriver.BrowserGone:
            pass
        else:
            raise AssertionError("a page that never returned answered")
        assert not running(started), f"left running: {running(started)}"
        try:
            await page.evaluate("1")
        except webdriver.BrowserGone:
            pass
        else:
            raise AssertionError("an ended browser answered")
    print("webdriver: a browser that stopped answering was ended, with its display")


async def failed_block(address):
    class Failure(Exception):
        pass

    started = []
    try:
        async with webdriver.Browser() as browser:
            await browser.open(address + "index.html")
            started = started_by(browser)
            raise Failure()
    except Failure:
        pass
    assert started and not running(started), f"left running: {running(started)}"
    print("webdriver: a failed block ended the driver, MiniBrowser and the display")


async def main():
    with tempfile.TemporaryDirectory(prefix="tessel-webdriver-") as directory:
        with open(os.path.join(directory, "index.html"), "w") as out:
            out.write(PAGE)
        async with web_server.serve(directory) as address:
            await console_and_errors(address)
            await hung_browser(address)
            await failed_block(address)


if __name__ == "__main__":
    asyncio.run(main())
