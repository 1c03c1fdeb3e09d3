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
import json
import os
import shutil
import subprocess
import tempfile

import desktop
import page_driver
import processes
import w3c_actions
import websocket_rpc
from engines import PROGRAMS
from page_driver import ProtocolError

# How long Firefox may take to say where its WebDriver BiDi listens; once
# told to close, to end by itself, then once terminated.
START_LIMIT_S = 90
CLOSE_WAIT_S = 10
END_WAIT_S = 10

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


class Bidi(websocket_rpc.Connection):
    """The protocol's answers: {type: success, id, result} or {type: error,
    id, error, message}. Its events are {type: event, method, params}."""

    def answer(self, message):
        if message.get("id") is None:
            return None
        if message.get("type") == "error":
            return message["id"], None, f"{message.get('error')}: {message.get('message')}"
        return message["id"], message.get("result", {}), None


class Browser(page_driver.Browser):
    name = "firefox"

    def __init__(self, webgl=True, window=(1280, 720), scale=1):
        super().__init__(webgl, window, scale)
        self.process = None
        self.profile = None
        self.connection = Bidi(self._on_message)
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
            environment.update(DISPLAY=display.name, PULSE_SERVER=pulse,
                               MOZ_CRASHREPORTER_DISABLE="1")
            # Its content processes join its process group, ended with it.
            self.process = processes.start(
                [PROGRAMS["firefox"], "--profile", self.profile, "--no-remote", "--new-instance",
                 "--remote-debugging-port=0", "about:blank"],
                env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            address = await asyncio.get_running_loop().run_in_executor(
                None, websocket_rpc.announced_address, self.process,
                r"WebDriver BiDi listening on (ws://\S+)", START_LIMIT_S)
            if address is None:
                raise ProtocolError("firefox did not start its WebDriver BiDi endpoint")
            await self.connection.connect(address + "/session")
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

    async def __aexit__(self, *exc):
        if self.connection.socket:
            try:
                await asyncio.wait_for(self.send("browser.close", timeout=10), 15)
            except (ProtocolError, asyncio.TimeoutError, websocket_rpc.Closed):
                pass
        await self.connection.close()
        if self.process:
            processes.end(self.process, END_WAIT_S, grace_s=CLOSE_WAIT_S)
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
        if self.stack:
            self.stack.close()

    def _on_message(self, message):
        if message.get("type") == "event":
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

    async def send(self, method, params=None, timeout=websocket_rpc.CALL_TIMEOUT_S):
        return await self.connection.call(method, params, timeout)

    def program(self):
        return self.process  # firefox's own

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


class Page(page_driver.Page):
    def __init__(self, browser, context):
        super().__init__()
        self.browser = browser
        self.context = context

    async def send(self, method, params=None, timeout=websocket_rpc.CALL_TIMEOUT_S):
        return await self.browser.send(method, {"context": self.context, **(params or {})},
                                       timeout)

    async def evaluate(self, expression, timeout=websocket_rpc.CALL_TIMEOUT_S):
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

    async def press(self, key, shift=False):
        await self.send("input.performActions", {"actions": w3c_actions.press(key, shift)})

    async def click(self, x, y):
        await self.send("input.performActions", {"actions": w3c_actions.click(x, y)})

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
