"""WebKit for the page tests (page_driver.py): a small client of classic
WebDriver over HTTP, talking to WebKitGTK's driver.

Starts an Xvfb display of its own, WebKitWebDriver on a free port and,
through it, MiniBrowser (WebGL2 on Mesa's llvmpipe; its sound needs no
sound server); opens each page in a window of its own and drives it:
evaluate script, press keys, click, take screenshots. Its limits: no touch
screen to pretend and no window narrower than MiniBrowser's toolbar (a
phone is an upright window), no script before the page's own, no console
log (a hook in the page keeps what it can, see CONSOLE_HOOK), no responses
seen, no processor to slow and no page to freeze. Needs Debian's
webkit2gtk-driver and xvfb; Python's standard library only.
"""

import asyncio
import base64
import http.client
import json
import os
import select
import signal
import socket
import subprocess
import time

from page_driver import ProtocolError
import page_driver

DRIVER = os.environ.get("TESSEL_WEBKIT_DRIVER", "/usr/bin/WebKitWebDriver")
MINIBROWSER = os.environ.get("TESSEL_MINIBROWSER",
                             "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
XVFB = "/usr/bin/Xvfb"
# The show's window fits; a phone's upright one is taller, which X lets a
# window be. In device pixels: GDK_SCALE=2 makes every window twice as
# large on the display.
SCREEN = (1280, 800)

# How long a call that is not a script may take before the browser is
# taken for hung and ended.
CALL_TIMEOUT_S = 60

# The DOM's key values as WebDriver's key actions spell them.
KEY_VALUES = page_driver.WEBDRIVER_KEYS
SHIFT = page_driver.WEBDRIVER_SHIFT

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


def descendants(pid):
    """The processes started by pid, theirs and so on, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found = []
    stack = [pid]
    while stack:
        for child in children.get(stack.pop(), []):
            found.append(child)
            stack.append(child)
    return found


def end_process(pid, wait_s=5):
    """pid terminated, or killed if it does not end within wait_s; returns
    once it has ended."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    if _ended_within(pid, wait_s):
        return
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        return
    # A killed process is gone only once the kernel has let go of its memory:
    # on a loaded machine (two test suites on two cores) a web process was
    # seen still running just after its kill.
    _ended_within(pid, wait_s)


def _ended_within(pid, wait_s):
    deadline = time.monotonic() + wait_s
    while time.monotonic() < deadline:
        if not os.path.exists(f"/proc/{pid}") or _zombie(pid):
            return True
        time.sleep(0.05)
    return False


def proc_stat(pid):
    """The fields of /proc/pid/stat after the command's name (the state
    first), or None once pid is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None


def started_at(pid):
    """When pid started, in clock ticks since boot (with the id, it names one
    process); None once it is gone."""
    fields = proc_stat(pid)
    return int(fields[19]) if fields else None


def _zombie(pid):
    fields = proc_stat(pid)
    return fields is None or fields[0] == "Z"


class Browser(page_driver.Browser):
    name = "webkit"

    def __init__(self, webgl=True, window=(1280, 720), scale=1):
        super().__init__(webgl, window, scale)
        self.xvfb = None
        self.display = None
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
        self.display = await loop.run_in_executor(None, self._start_display)
        self.port = free_port()
        environment = dict(os.environ, DISPLAY=f":{self.display}", GDK_SCALE=str(self.scale))
        environment.pop("WAYLAND_DISPLAY", None)
        self.driver = subprocess.Popen([DRIVER, f"--port={self.port}"], env=environment,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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

    def _start_display(self):
        """An Xvfb display of its own: its number, as Xvfb says it."""
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                [XVFB, "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN[0] * self.scale}x{SCREEN[1] * self.scale}x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            said = b""
            deadline = time.monotonic() + 30
            while not said.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                if not ready:
                    raise ProtocolError("Xvfb did not say its display")
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise ProtocolError("Xvfb ended before it said its display")
                said += chunk
            return int(said)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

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
        if self.driver:
            # MiniBrowser outlives its driver: found before it ends.
            started = descendants(self.driver.pid)
            end_process(self.driver.pid)
            for pid in started:
                end_process(pid)
            self.driver.wait()
            self.driver = None
        for pid, start in found_before:
            if start is not None and started_at(pid) == start:
                end_process(pid)
        if self.xvfb:
            end_process(self.xvfb.pid)
            self.xvfb.wait()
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
        result = json.loads(answer) if isinstance(answer, str) else {"value": None}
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
        value = KEY_VALUES[key]
        keys = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if shift:
            keys = [{"type": "keyDown", "value": SHIFT}, *keys, {"type": "keyUp", "value": SHIFT}]
        await self.call("POST", "/actions",
                        {"actions": [{"type": "key", "id": "keyboard", "actions": keys}]})

    async def click(self, x, y):
        pointer = [{"type": "pointerMove", "origin": "viewport", "x": round(x), "y": round(y),
                    "duration": 0},
                   {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        await self.call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": pointer}]})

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
