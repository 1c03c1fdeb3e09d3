"""Firefox for the page tests (page_driver.py): a small client of WebDriver
BiDi, the protocol Firefox speaks to test tools.

Starts Debian's firefox-esr on a display of its own (Xvfb: headless Firefox
finds no GL driver, so no WebGL; on a display it draws through Mesa's
llvmpipe) with a sound server of its own (a PulseAudio null sink: Firefox
plays Web Audio only through a server), and a fresh profile. Limits: no
touch screen to pretend (a phone is a 390x844 viewport with a mouse), no
slowed processor, no frozen page. Needs Xvfb, pulseaudio, firefox-esr and
python3-websockets (Debian's, asyncio only).
"""

import asyncio
import base64
import contextlib
import itertools
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import websockets

import desktop
import page_driver
from engines import PROGRAMS
from page_driver import ProtocolError

# What a fresh profile changes for a test run: no first-run pages, no
# reports sent, no full-screen notice over the show's first seconds.
PREFERENCES = {
    "full-screen-api.warning.timeout": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.tabs.warnOnClose": False,
}

# The DOM's key values as WebDriver's key codes spell them.
KEY_VALUES = page_driver.WEBDRIVER_KEYS
SHIFT = page_driver.WEBDRIVER_SHIFT

# How long a protocol call may take before the browser counts as stuck.
CALL_TIMEOUT_S = 60


class Browser(page_driver.Browser):
    name = "firefox"

    def __init__(self, webgl=True, window=(1280, 720), scale=1):
        super().__init__(webgl, window, scale)
        self.process = None
        self.profile = None
        self.socket = None
        self.reader = None
        self.ids = itertools.count(1)
        self.pending = {}
        self.pages = {}
        self.stack = None

    async def __aenter__(self):
        self.stack = contextlib.ExitStack()
        try:
            display = self.stack.enter_context(desktop.xvfb((self.window[0], self.window[1] + 200)))
            pulse = self.stack.enter_context(desktop.pulseaudio())
            self.profile = tempfile.mkdtemp(prefix="tessel-firefox-")
            preferences = {**PREFERENCES, "webgl.disabled": not self.webgl}
            with open(os.path.join(self.profile, "user.js"), "w") as out:
                for key, value in preferences.items():
                    out.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
            environment = {key: value for key, value in os.environ.items()
                           if key != "MOZ_HEADLESS"}
            environment.update(DISPLAY=display, PULSE_SERVER=pulse,
                               MOZ_CRASHREPORTER_DISABLE="1")
            self.process = subprocess.Popen(
                [PROGRAMS["firefox"], "--profile", self.profile, "--no-remote", "--new-instance",
                 "--remote-debugging-port=0", "about:blank"],
                env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                start_new_session=True)
            address = await asyncio.get_running_loop().run_in_executor(None, self._read_address)
            self.socket = await websockets.connect(address + "/session", max_size=None,
                                                   ping_interval=None)
            self.reader = asyncio.create_task(self._read())
            session = await self.send("session.new", {"capabilities": {}})
            self.version = session["capabilities"]["browserVersion"]
            await self.send("session.subscribe",
                            {"events": ["log.entryAdded", "network.responseCompleted"]})
            # The tab Firefox opened with: closed later, once a page of ours exists.
            tree = await self.send("browsingContext.getTree", {"maxDepth": 0})
            self.first_tabs = [context["context"] for context in tree["contexts"]]
        except BaseException:
            await self.__aexit__()
            raise
        return self

    def _read_address(self):
        deadline = time.monotonic() + 90
        for line in self.process.stderr:
            match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if match:
                threading.Thread(target=lambda: [None for _ in self.process.stderr],
                                 daemon=True).start()
                return match.group(1)
            if time.monotonic() > deadline:
                break
        raise ProtocolError("firefox did not start its WebDriver BiDi endpoint")

    async def __aexit__(self, *exc):
        if self.reader:
            self.reader.cancel()
        if self.socket:
            try:
                await asyncio.wait_for(self.send("browser.close", timeout=10), 15)
            except (ProtocolError, asyncio.TimeoutError, websockets.ConnectionClosed):
                pass
            await self.socket.close()
        if self.process:
            # Firefox's content processes are in its process group.
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            with_process_group(self.process.pid, signal.SIGKILL)
            self.process.wait()
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
        if self.stack:
            self.stack.close()

    async def _read(self):
        async for text in self.socket:
            message = json.loads(text)
            if message.get("id") is not None:
                future = self.pending.pop(message["id"], None)
                if future and not future.done():
                    if message.get("type") == "error":
                        future.set_exception(ProtocolError(
                            f"{message.get('error')}: {message.get('message')}"))
                    else:
                        future.set_result(message.get("result", {}))
            elif message.get("type") == "event":
                self._on_event(message["method"], message.get("params", {}))

    def _on_event(self, method, params):
        if method == "log.entryAdded":
            page = self.pages.get(params.get("source", {}).get("context"))
            if page is None:
                return
            text = params.get("text") or ""
            if params.get("type") == "javascript":
                text = "exception: " + text
            page.console.append(text)
            if params.get("level") == "error":
                page.errors.append(text)
        elif method == "network.responseCompleted":
            page = self.pages.get(params.get("context"))
            if page is not None:
                response = params["response"]
                page.responses.append((response["url"], response["status"]))

    async def send(self, method, params=None, timeout=CALL_TIMEOUT_S):
        ident = next(self.ids)
        future = asyncio.get_running_loop().create_future()
        self.pending[ident] = future
        await self.socket.send(json.dumps({"id": ident, "method": method,
                                           "params": params or {}}))
        try:
            return await asyncio.wait_for(future, timeout)
        finally:
            self.pending.pop(ident, None)

    async def open(self, url, phone=False, before_page=None):
        """A new tab in front at url, its viewport the show's size or a
        phone's held upright."""
        context = (await self.send("browsingContext.create", {"type": "tab"}))["context"]
        page = Page(self, context)
        self.pages[context] = page
        for tab in self.first_tabs:
            await self.send("browsingContext.close", {"context": tab})
        self.first_tabs = []
        width, height = (390, 844) if phone else self.window
        await self.send("browsingContext.setViewport",
                        {"context": context, "viewport": {"width": width, "height": height},
                         "devicePixelRatio": self.scale})
        if before_page:
            await self.send("script.addPreloadScript",
                            {"functionDeclaration": f"() => {{ {before_page} }}",
                             "contexts": [context]})
        await page.navigate(url)
        return page


def with_process_group(pid, sig):
    try:
        os.killpg(pid, sig)
    except ProcessLookupError:
        pass


class Page(page_driver.Page):
    def __init__(self, browser, context):
        super().__init__()
        self.browser = browser
        self.context = context

    async def send(self, method, params=None, timeout=CALL_TIMEOUT_S):
        return await self.browser.send(method, {"context": self.context, **(params or {})},
                                       timeout)

    async def evaluate(self, expression, timeout=CALL_TIMEOUT_S):
        # Through JSON, as Chromium's client returns values: BiDi's own
        # serialisation of objects is a tree of typed nodes.
        result = await self.browser.send("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression})))()",
            "target": {"context": self.context}, "awaitPromise": True,
            "resultOwnership": "none"}, timeout)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise ProtocolError(f"{expression}: {details.get('text', details)}")
        value = result.get("result", {})
        return json.loads(value["value"]) if value.get("type") == "string" else None

    async def actions(self, *sources):
        await self.send("input.performActions", {"actions": list(sources)})

    async def press(self, key, shift=False):
        value = KEY_VALUES[key]
        steps = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if shift:
            steps = [{"type": "keyDown", "value": SHIFT}, *steps,
                     {"type": "keyUp", "value": SHIFT}]
        await self.actions({"type": "key", "id": "keyboard", "actions": steps})

    async def click(self, x, y):
        await self.actions({"type": "pointer", "id": "mouse",
                            "parameters": {"pointerType": "mouse"},
                            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y),
                                         "origin": "viewport"},
                                        {"type": "pointerDown", "button": 0},
                                        {"type": "pointerUp", "button": 0}]})

    async def screenshot(self, path):
        shot = await self.send("browsingContext.captureScreenshot", {"origin": "viewport"},
                               timeout=120)
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
        return path

    async def navigate(self, url):
        await self.send("browsingContext.navigate", {"url": url, "wait": "none"})

    async def close(self):
        await self.send("browsingContext.close")
        self.browser.pages.pop(self.context, None)

    async def bring_to_front(self):
        await self.send("browsingContext.activate")
