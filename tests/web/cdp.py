"""Chromium for the page tests (page_driver.py): a small client of its
DevTools protocol.

Starts Debian's chromium on an X display of its own (Xvfb), its WebGL2
drawn by ANGLE's OpenGL backend on Mesa's llvmpipe, the renderer the other
two engines use here; opens pages in it, and drives them: evaluate script,
press keys, click, throttle the processor, freeze a page, take screenshots.
renderer="swiftshader" runs it headless on SwiftShader instead, Chrome's
own software renderer, some ten times slower here (page_rates.py measures
both). scale=2 shows its pages at two device pixels to a CSS pixel, as a
high-density screen does. Needs Xvfb and python3-websockets (Debian's, 10.x: asyncio only).
"""

import asyncio
import base64
import contextlib
import os
import shutil
import subprocess
import tempfile

from page_driver import ProtocolError
import desktop
import page_driver
import processes
import websocket_rpc
from engines import PROGRAMS

# How long chromium may take to say where its DevTools listen, and to end.
START_LIMIT_S = 60
END_WAIT_S = 20

# What every run needs: no first-run pages, a closed network kept quiet.
BASE_FLAGS = [
    "--no-sandbox",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--disable-extensions",
    "--mute-audio",
    # Timers and frames of a page nobody looks at must not be slowed.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]

# WebGL2 without a GPU, by renderer: ANGLE on the display's OpenGL (Mesa's
# llvmpipe, which Chromium's list of drivers would otherwise refuse), or
# headless on SwiftShader, which Chrome no longer picks by itself.
RENDERER_FLAGS = {
    "mesa": ["--use-angle=gl", "--ignore-gpu-blocklist"],
    "swiftshader": ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
}


# The DOM's key values as the protocol's key events spell them.
KEY_CODES = {"y": ("KeyY", 89), "n": ("KeyN", 78), "q": ("KeyQ", 81), "Escape": ("Escape", 27),
             "Enter": ("Enter", 13), "Tab": ("Tab", 9), " ": ("Space", 32),
             "PageDown": ("PageDown", 34), "End": ("End", 35), "ArrowRight": ("ArrowRight", 39),
             "ArrowDown": ("ArrowDown", 40), "Backspace": ("Backspace", 8)}


class DevTools(websocket_rpc.Connection):
    """The protocol's answers: {id, result} or {id, error}. Its events carry
    no id; a page's carry its sessionId."""

    def answer(self, message):
        if "id" not in message:
            return None
        if "error" in message:
            return message["id"], None, str(message["error"])
        return message["id"], message.get("result", {}), None


class Browser(page_driver.Browser):
    name = "chromium"

    def __init__(self, webgl=True, window=(1280, 720), renderer="mesa", scale=1):
        super().__init__(webgl, window, scale)
        self.renderer = renderer
        self.flags = [] if webgl else ["--disable-webgl"]
        self.stack = contextlib.ExitStack()
        self.process = None
        self.profile = None
        self.listeners = []
        self.connection = DevTools(self._on_event)

    async def __aenter__(self):
        # async with does not follow a failed __aenter__ with __aexit__: the
        # display, the browser and its profile are let go here then.
        try:
            return await self._start()
        except BaseException:
            await self.__aexit__(None, None, None)
            raise

    async def _start(self):
        environment = dict(os.environ)
        if self.renderer == "mesa":
            # Room beside the window for a screen larger than the page.
            environment["DISPLAY"] = self.stack.enter_context(
                desktop.xvfb((self.window[0] + 200, self.window[1] + 200))).name
            environment.pop("WAYLAND_DISPLAY", None)
        self.profile = tempfile.mkdtemp(prefix="tessel-chromium-")
        args = [PROGRAMS["chromium"], *BASE_FLAGS, *RENDERER_FLAGS[self.renderer], *self.flags,
                f"--window-size={self.window[0]},{self.window[1]}",
                f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                "about:blank"]
        self.process = processes.start(args, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, text=True, env=environment)
        address = await asyncio.get_running_loop().run_in_executor(
            None, websocket_rpc.announced_address, self.process,
            r"DevTools listening on (ws://\S+)", START_LIMIT_S)
        if address is None:
            raise ProtocolError("chromium did not start its DevTools endpoint")
        await self.connection.connect(address)
        self.version = (await self.send("Browser.getVersion"))["product"].split("/", 1)[-1]
        return self

    async def __aexit__(self, *exc):
        await self.connection.close()
        if self.process:
            processes.end(self.process, END_WAIT_S)
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
        self.stack.close()

    def _on_event(self, message):
        for listener in list(self.listeners):
            listener(message)

    async def send(self, method, params=None, session=None,
                   timeout=websocket_rpc.CALL_TIMEOUT_S):
        fields = {"sessionId": session} if session else {}
        return await self.connection.call(method, params, timeout, **fields)

    def program(self):
        return self.process  # chromium's own

    async def open(self, url, phone=False, before_page=None):
        """A new tab at url: at the show's own size (a screenshot is the
        canvas 1:1), or as a phone held upright, with a touch screen."""
        target = await self.send("Target.createTarget", {"url": "about:blank"})
        attached = await self.send("Target.attachToTarget",
                                   {"targetId": target["targetId"], "flatten": True})
        page = Page(self, attached["sessionId"], target["targetId"])
        width, height = (390, 844) if phone else self.window
        metrics = {"width": width, "height": height, "deviceScaleFactor": self.scale,
                   "mobile": phone}
        if phone:
            metrics.update(screenWidth=width, screenHeight=height,
                           screenOrientation={"type": "portraitPrimary", "angle": 0})
        await page.send("Emulation.setDeviceMetricsOverride", metrics)
        if phone:
            await page.send("Emulation.setTouchEmulationEnabled",
                            {"enabled": True, "maxTouchPoints": 5})
        await page.send("Page.enable")
        await page.send("Runtime.enable")
        await page.send("Log.enable")
        await page.send("Network.enable")
        if before_page:
            await page.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_page})
        await page.send("Page.navigate", {"url": url})
        return page


class Page(page_driver.Page):
    def __init__(self, browser, session, target):
        super().__init__()
        self.browser = browser
        self.session = session
        self.target = target
        browser.listeners.append(self._on_event)

    def _on_event(self, message):
        if message.get("sessionId") != self.session:
            return
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            args = params.get("args", [])
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append(text)
            if params.get("type") in ("error", "assert"):
                self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = "exception: " + details.get("exception", {}).get(
                "description", details.get("text", ""))
            self.console.append(text)
            self.errors.append(text)
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            entry = params["entry"]
            self.errors.append(f"{entry.get('text', '')} {entry.get('url', '')}".strip())
        elif method == "Network.responseReceived":
            response = params["response"]
            self.responses.append((response["url"], response["status"]))

    async def send(self, method, params=None, timeout=websocket_rpc.CALL_TIMEOUT_S):
        return await self.browser.send(method, params, self.session, timeout)

    async def evaluate(self, expression, timeout=websocket_rpc.CALL_TIMEOUT_S):
        result = await self.send("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": True},
            timeout=timeout)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    # Chromium drops input that reaches a page before its first frame is on
    # the screen, and the page's question shows while the page is still
    # loading: input waits for two animation frames, however long the first
    # paint takes on a loaded machine (a page in the background, which gets
    # none, is not waited for).
    PAINTED = ("new Promise((done) => document.hidden ? done() : "
               "requestAnimationFrame(() => requestAnimationFrame(done)))")

    async def press(self, key, shift=False):
        await self.evaluate(self.PAINTED)
        code, key_code = KEY_CODES[key]
        params = {"key": key, "code": code, "windowsVirtualKeyCode": key_code,
                  "nativeVirtualKeyCode": key_code, "modifiers": 8 if shift else 0}
        await self.send("Input.dispatchKeyEvent", {"type": "keyDown", **params})
        await self.send("Input.dispatchKeyEvent", {"type": "keyUp", **params})

    async def click(self, x, y):
        await self.evaluate(self.PAINTED)
        for kind in ("mousePressed", "mouseReleased"):
            await self.send("Input.dispatchMouseEvent",
                            {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    async def throttle(self, rate):
        await self.send("Emulation.setCPUThrottlingRate", {"rate": rate})

    async def freeze(self):
        await self.send("Page.setWebLifecycleState", {"state": "frozen"})

    async def thaw(self):
        await self.send("Page.setWebLifecycleState", {"state": "active"})

    async def navigate(self, url):
        await self.send("Page.navigate", {"url": url})

    async def close(self):
        # Closed by the browser, not by the page's session: a page still
        # committing its navigation answers Page.close with "Not attached to
        # an active page".
        await self.browser.send("Target.closeTarget", {"targetId": self.target})

    async def bring_to_front(self):
        await self.browser.send("Target.activateTarget", {"targetId": self.target})

    async def screenshot(self, path):
        shot = await self.send("Page.captureScreenshot", {"format": "png"}, timeout=120)
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
        return path
