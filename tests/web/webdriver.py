"""WebKit for the page tests (page_driver.py): a small client of classic
WebDriver over HTTP, talking to WebKitGTK's driver.

Starts an Xvfb display of its own (desktop.py), WebKitWebDriver on a free
port and, through it, MiniBrowser (WebGL2 on Mesa's llvmpipe; its sound
needs no sound server); opens each page in a window of its own and drives
it: evaluate script, press keys, click, take screenshots. Its limits: no
touch screen to pretend and no window narrower than MiniBrowser's toolbar
(a phone is an upright window), no script before the page's own, no
console log (a hook in the page keeps what it can, see CONSOLE_HOOK), no
responses seen, no processor to slow and no page to freeze. Needs Debian's
webkit2gtk-driver and xvfb; Python's standard library only.
"""

import asyncio
import base64
import contextlib
import http.client
import json
import os
import socket
import subprocess
import time

from page_driver import ProtocolError
import desktop
import page_driver
import processes
import w3c_actions
from engines import MINIBROWSER, PROGRAMS
from processes import descendants, started_at

# webdriver_test.py and browser_memory.py read these three from here.
_zombie = processes.zombie

# The show's window fits; a phone's upright one is taller, which X lets a
# window be. GDK_SCALE=2 makes every window twice as large on the display,
# and the display is made as much larger (desktop.xvfb's scale).
SCREEN = (1280, 800)

# How long a call that is not a script may take before the browser is
# taken for hung and ended.
CALL_TIMEOUT_S = 60

# How long the driver and each process it leaves may take to end.
END_WAIT_S = 5

# WebKitGTK's driver keeps no console log, and a setting that would print it
# reaches only MiniBrowser's first window, not those made for automation.
# This hook, put in each document right after it has loaded, keeps console
# lines, uncaught exceptions, unhandled rejections and failed loads of the
# page's elements in a page variable that every evaluate() drains. It misses
# whatever happened before it (the page's own start, up to its load event),
# messages the browser itself logs (a failed favicon, a blocked request, a
# CSP report) and anything in workers.
CONSOLE_HOOK = r"""(() => {
    if (window.__tesselConsole) return;
    // WebKit's stack of an error leaves out its message, and lists frames
    // with no place in a file (native code, the driver's own) as '@'.
    const where = (e) => (e.stack || '').split('\n')
        .filter((frame) => /:\/\/|wasm-function/.test(frame)).map((frame) => '\n' + frame).join('');
    const kept = window.__tesselConsole = {lines: [], errors: []};
    const error = (e) => e instanceof Error ? `${e}${where(e)}` : String(e);
    const text = (args) => args.map((a) => {
        if (a instanceof Error) return error(a);
        if (typeof a === 'object') { try { return JSON.stringify(a); } catch (e) {} }
        return String(a);
    }).join(' ');
    for (const level of ['log', 'info', 'warn', 'error', 'debug', 'assert']) {
        const original = console[level];
        console[level] = function (...args) {
            if (level === 'assert') {
                if (args[0]) return original.apply(this, args);
                args = ['Assertion failed:', ...args.slice(1)];
            }
            const line = text(args);
            kept.lines.push(line);
            if (level === 'error' || level === 'assert') kept.errors.push(line);
            return original.apply(this, arguments);
        };
    }
    window.addEventListener('error', (event) => {
        const target = event.target;
        const line = target && target !== window && (target.src || target.href) ?
            'failed to load ' + (target.src || target.href) :
            'exception: ' + (event.error ? error(event.error) : event.message);
        kept.lines.push(line);
        kept.errors.push(line);
    }, true);
    window.addEventListener('unhandledrejection', (event) => {
        const line = 'exception: unhandled rejection: ' + error(event.reason);
        kept.lines.push(line);
        kept.errors.push(line);
    });
})()"""

# An expression's value, a promise awaited, with what the console kept since
# the last call; as JSON text, so that the client reads JSON whatever the
# value was.
EVALUATE = """const done = arguments[arguments.length - 1];
const drain = () => {
    const kept = window.__tesselConsole;
    return kept ? {lines: kept.lines.splice(0), errors: kept.errors.splice(0)} : null;
};
new Promise((resolve) => resolve(%s)).then(
    (value) => done(JSON.stringify({value: value === undefined ? null : value,
                                    console: drain()})),
    (error) => done(JSON.stringify({error: String(error),
                                    console: drain()})));"""


class BrowserGone(RuntimeError):
    """The browser stopped answering and was ended."""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser(page_driver.Browser):
    name = "webkit"

    def __init__(self, webgl=True, window=(1280, 720), scale=1):
        super().__init__(webgl, window, scale)
        self.stack = contextlib.ExitStack()  # the display
        self.xvfb = None  # its process
        self.driver = None
        self.port = None
        self.session = None
        self.gone = False
        self.pages = []
        self.current = None  # the page whose window the driver acts on
        self.first_window = None

    async def __aenter__(self):
        try:
            await self._start()
        except BaseException:
            await self.__aexit__(None, None, None)
            raise
        return self

    async def _start(self):
        loop = asyncio.get_running_loop()
        display = await loop.run_in_executor(
            None, self.stack.enter_context, desktop.xvfb(SCREEN, scale=self.scale, reset=True))
        self.xvfb = display.process
        self.port = free_port()
        environment = dict(os.environ, DISPLAY=display.name, GDK_SCALE=str(self.scale))
        environment.pop("WAYLAND_DISPLAY", None)
        self.driver = processes.start([PROGRAMS["webkit"], f"--port={self.port}"],
                                      env=environment, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while True:
            try:
                status = await self.call("GET", "/status", timeout=5, session=False)
                if status.get("ready", True):
                    break
            except (ProtocolError, BrowserGone):
                pass
            if time.monotonic() > deadline or self.driver.poll() is not None:
                raise ProtocolError("WebKitWebDriver did not start")
            await asyncio.sleep(0.1)
        args = ["--automation"]
        if not self.webgl:
            args.append("--enable-webgl=false")
        capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "MiniBrowser",
            "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": args}}}}
        created = await self.call("POST", "/session", capabilities, timeout=120, session=False)
        self.session = created["sessionId"]
        self.version = "WebKitGTK " + created["capabilities"].get("browserVersion", "?")
        # Scripts end when the evaluate call's own time-out says.
        await self.call("POST", "/timeouts", {"script": None})
        # The session's first window stays, blank, so that closing a page's
        # never ends the session.
        self.first_window = await self.call("GET", "/window")

    async def __aexit__(self, *exc):
        # Ending the session ends MiniBrowser, and its web and network
        # processes are then no one's descendants while they wind down: on a
        # loaded machine one was still running after the display had ended.
        # Found first, they are ended with the rest.
        before = [(pid, started_at(pid)) for pid in descendants(self.driver.pid)] \
            if self.driver else []
        if self.session and not self.gone:
            try:
                await self.call("DELETE", "", timeout=10)
            except (ProtocolError, BrowserGone):
                pass
        self.session = None
        self._end_processes(before)

    def _end_processes(self, found_before=()):
        """The driver, MiniBrowser and its helpers, and the display, ended by
        their process ids, whatever state they are in; found_before, (pid,
        start) pairs, ended too while each is still the same process."""
        found = []
        if self.driver:
            # MiniBrowser outlives its driver: found before it ends.
            found = [(pid, started_at(pid)) for pid in descendants(self.driver.pid)]
            processes.end(self.driver, END_WAIT_S)
            self.driver = None
        for pid, start in [*found, *found_before]:
            processes.end_found(pid, start, END_WAIT_S)
        self.stack.close()
        self.xvfb = None

    async def call(self, method, path, body=None, timeout=CALL_TIMEOUT_S, session=True):
        """One WebDriver command; its value. A browser that does not answer
        within timeout is ended."""
        if self.gone:
            raise BrowserGone("the browser was ended: it stopped answering")
        if session:
            path = f"/session/{self.session}{path}"
        loop = asyncio.get_running_loop()
        try:
            status, answer = await loop.run_in_executor(
                None, self._request, method, path, body, timeout)
        except (socket.timeout, TimeoutError):
            self.gone = True
            await loop.run_in_executor(None, self._end_processes)
            raise BrowserGone(f"WebKit did not answer {method} {path} within {timeout} s; "
                              "it was ended")
        except (OSError, http.client.HTTPException) as error:
            raise ProtocolError(f"{method} {path}: {error}") from error
        value = answer.get("value")
        if status != 200 or (isinstance(value, dict) and "error" in value and
                             "message" in value):
            raise ProtocolError(f"{method} {path}: {value}")
        return value

    def _request(self, method, path, body, timeout):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            data = None if body is None else json.dumps(body).encode()
            connection.request(method, path, body=data,
                               headers={"Content-Type": "application/json; charset=utf-8"})
            response = connection.getresponse()
            text = response.read()
            return response.status, json.loads(text) if text else {}
        finally:
            connection.close()

    def program(self):
        return self.driver  # WebKit's driver, which starts MiniBrowser

    async def open(self, url, phone=False, before_page=None):
        """A new window at url, in front of the others: its viewport at the
        show's size, or as a phone held upright as far as MiniBrowser's
        toolbar lets a window narrow (no touch screen: WebKitGTK's driver
        cannot pretend one)."""
        if before_page:
            raise page_driver.Unsupported(
                "a script before the page's own (WebKitGTK's classic WebDriver has none)")
        made = await self.call("POST", "/window/new", {"type": "window"})
        page = Page(self, made["handle"], (390, 844) if phone else self.window)
        self.pages.append(page)
        await page.to_front()
        await page.navigate(url)
        return page


class Page(page_driver.Page):
    def __init__(self, browser, handle, viewport):
        super().__init__()
        self.browser = browser
        self.handle = handle
        self.viewport = viewport
        self.closed = False

    async def call(self, method, path, body=None, timeout=CALL_TIMEOUT_S):
        """A command to this page's window, switched to first if another's is
        the driver's current one."""
        if self.browser.current is not self:
            await self.browser.call("POST", "/window", {"handle": self.handle})
            self.browser.current = self
        return await self.browser.call(method, path, body, timeout)

    async def to_front(self):
        """This window shown, focused and at its viewport's size; the other
        pages' windows minimized, as a browser hides the tabs behind the one
        in front (without a window manager, a window behind another is
        still visible to its page)."""
        for other in self.browser.pages:
            if other is not self and not other.closed:
                await other.call("POST", "/window/minimize", {})
        # Setting the rect restores a minimized window and focuses it.
        await self.call("POST", "/window", {"handle": self.handle})
        width, height = self.viewport
        chrome = 0
        for _ in range(3):
            await self.call("POST", "/window/rect", {"x": 0, "y": 0, "width": width,
                                                     "height": height + chrome})
            inner = await self._evaluate_raw("[innerWidth, innerHeight, outerHeight]")
            if inner[1] == height or inner[1] == 0:
                break
            chrome = inner[2] - inner[1]

    async def navigate(self, url):
        await self.call("POST", "/url", {"url": url}, timeout=300)
        await self._evaluate_raw(CONSOLE_HOOK)

    async def _evaluate_raw(self, expression, timeout=CALL_TIMEOUT_S):
        answer = await self.call("POST", "/execute/async",
                                 {"script": EVALUATE % expression, "args": []},
                                 timeout=timeout + 10)
        if not isinstance(answer, str):
            # Not the script's own answer: the driver's, said if a wait fails.
            raise ProtocolError(f"{expression}: the driver answered {answer!r}")
        result = json.loads(answer)
        kept = result.get("console")
        if kept:
            self.console.extend(kept["lines"])
            self.errors.extend(kept["errors"])
        if "error" in result:
            raise ProtocolError(f"{expression}: {result['error']}")
        return result.get("value")

    async def evaluate(self, expression, timeout=60):
        return await self._evaluate_raw(f"({expression})", timeout)

    async def press(self, key, shift=False):
        await self.call("POST", "/actions", {"actions": w3c_actions.press(key, shift)})

    async def click(self, x, y):
        await self.call("POST", "/actions", {"actions": w3c_actions.click(x, y)})

    async def close(self):
        await self.call("DELETE", "/window")
        self.closed = True
        self.browser.pages.remove(self)
        # The driver makes new windows only from a window still open.
        await self.browser.call("POST", "/window", {"handle": self.browser.first_window})
        self.browser.current = None

    async def bring_to_front(self):
        await self.to_front()

    async def screenshot(self, path):
        # WebKit's snapshot is of what was last painted: taken as soon as the
        # page's state said so, it showed the loading bar for the question
        # and a white page for the page's own boxes. Two frames later the
        # page has painted what it holds.
        await self.evaluate("new Promise((painted) => requestAnimationFrame("
                            "() => requestAnimationFrame(() => painted(true))))")
        shot = await self.call("GET", "/screenshot", timeout=120)
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot))
        return path
