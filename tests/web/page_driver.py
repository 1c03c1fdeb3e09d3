"""What the page tests ask of a browser, whichever engine it is.

Each engine's client (cdp.py for Chromium, bidi.py for Firefox, webdriver.py
for WebKit) subclasses Browser and Page and supplies the few calls below;
the waiting and the clicks on elements are written once here. A scenario
that needs what an engine has no way to do (slowing its processor, freezing
a page) asks, and the call raises Unsupported. Everything waits by polling
with a limit, never by a fixed sleep.

    async with engines.browser("firefox") as browser:
        page = await browser.open(address + "index.html")
        await page.wait_for("window.tesselPage.state === 'question'")
"""

import asyncio
import json
import time


class ProtocolError(RuntimeError):
    """The browser answered a call with an error, or a script threw."""


class Unsupported(RuntimeError):
    """The engine offers no way to do this."""


# Keys as the scenarios name them (the DOM's key values), and as WebDriver's
# actions spell them (the W3C's key codes), for the two engines driven by it
# (w3c_actions.py).
WEBDRIVER_KEYS = {"y": "y", "n": "n", "q": "q", "Escape": "\ue00c", "Enter": "\ue007",
                  "Tab": "\ue004", " ": "\ue00d", "PageDown": "\ue00f", "End": "\ue010",
                  "ArrowRight": "\ue014", "ArrowDown": "\ue015", "Backspace": "\ue003"}
WEBDRIVER_SHIFT = "\ue008"
KEYS = tuple(WEBDRIVER_KEYS)


class Page:
    """One tab, at the show's size unless it is a phone's."""

    def __init__(self):
        self.console = []  # every console line, and exceptions
        self.errors = []  # what the console shows in red: errors, exceptions, failed loads
        self.responses = []  # (url, status) of responses, where the engine tells them

    async def evaluate(self, expression, timeout=60):
        """The value of a script expression (a promise awaited), as JSON."""
        raise NotImplementedError

    async def press(self, key, shift=False):
        """A key pressed and released, as a visitor's (a trusted event): one
        of KEYS."""
        raise NotImplementedError

    async def click(self, x, y):
        """A left click at a point of the viewport, in CSS pixels."""
        raise NotImplementedError

    async def screenshot(self, path):
        """The viewport as a PNG file, one pixel per CSS pixel."""
        raise NotImplementedError

    async def navigate(self, url):
        raise NotImplementedError

    async def close(self):
        raise NotImplementedError

    async def bring_to_front(self):
        """This tab in front again, its document visible and focused."""
        raise NotImplementedError

    async def throttle(self, rate):
        """The page's processor slowed rate times (1: full speed)."""
        raise Unsupported("slowing the processor")

    async def freeze(self):
        """The page frozen as phones freeze pages in the background."""
        raise Unsupported("freezing a page")

    async def thaw(self):
        raise Unsupported("freezing a page")

    async def wait_for(self, expression, limit=120, every=0.1):
        """Polls expression until it is truthy; returns its value."""
        deadline = time.monotonic() + limit
        last = None
        refused = None  # the driver's last refusal, said if the wait fails
        while time.monotonic() < deadline:
            try:
                last = await self.evaluate(expression)
            except ProtocolError as error:
                last, refused = None, error
            if last:
                return last
            await asyncio.sleep(every)
        said = f"; the driver last refused: {refused}" if refused else ""
        raise TimeoutError(f"not within {limit} s: {expression} (last {last!r}){said}; "
                           f"console: {self.console[-20:]}")

    async def click_selector(self, selector):
        box = await self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        await self.click(*box)


class Browser:
    """An engine started for one scenario, with its own profile (and its own
    display and sound server where it needs them), ended at the block's end.

    webgl=False starts it with WebGL turned off; scale=2 shows its pages at
    two device pixels to a CSS pixel, as a high-density screen does. open()
    makes a new tab in front of the others: at window's size, or as a phone
    held upright (390x844) with a touch screen where the engine can pretend
    one."""

    name = "?"
    version = "?"

    def __init__(self, webgl=True, window=(1280, 720), scale=1):
        self.webgl = webgl
        self.window = window
        self.scale = scale

    def program(self):
        """The process the engine was started as (its own processes are its
        descendants), or None before it is."""
        raise NotImplementedError

    async def __aenter__(self):
        raise NotImplementedError

    async def __aexit__(self, *exc):
        raise NotImplementedError

    async def open(self, url, phone=False, before_page=None):
        """before_page: a script run in the new document before the page's
        own, as a test's stand-in for an engine that lacks something;
        engines that cannot raise Unsupported."""
        raise NotImplementedError
