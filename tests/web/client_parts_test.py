"""The parts the engines' clients share, without a browser: calls over a
websocket in both protocols' shapes (websocket_rpc.py, against a stand-in
browser), W3C actions (w3c_actions.py), ending a process with its group
(processes.py), and Xvfb's screen (desktop.py).

  client_parts_test.py

Needs Debian's python3-websockets, xvfb and x11-utils (xdpyinfo).
"""

import asyncio
import functools
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import types

sys.path.insert(0, os.path.dirname(__file__))
import bidi  # noqa: E402
import cdp  # noqa: E402
import desktop  # noqa: E402
import processes  # noqa: E402
import w3c_actions  # noqa: E402
import websocket_rpc  # noqa: E402
import websockets  # noqa: E402
from page_driver import ProtocolError, WEBDRIVER_KEYS, WEBDRIVER_SHIFT  # noqa: E402

# Each protocol's messages as a browser writes them, and the error text its
# client raises for the browser's error "no such thing".
SHAPES = [
    types.SimpleNamespace(
        name="DevTools", client=cdp.DevTools,
        success=lambda ident, result: {"id": ident, "result": result},
        error=lambda ident: {"id": ident, "error": {"code": -32000, "message": "no such thing"}},
        event=lambda params: {"method": "Said.something", "params": params, "sessionId": "s1"},
        error_text="'message': 'no such thing'"),
    types.SimpleNamespace(
        name="BiDi", client=bidi.Bidi,
        success=lambda ident, result: {"type": "success", "id": ident, "result": result},
        error=lambda ident: {"type": "error", "id": ident, "error": "invalid argument",
                             "message": "no such thing"},
        event=lambda params: {"type": "event", "method": "said.something", "params": params},
        error_text="invalid argument: no such thing"),
]


async def stand_in_browser(socket, path=None, shape=None):
    """Answers each command with the command itself, in shape's words, but
    by its method: "later" after the next command's answer, "fail" with an
    error, "event" after an event, "silent" never, "hang up" by closing."""
    held = None
    async for text in socket:
        command = json.loads(text)
        method = command["method"]
        if method == "hang up":
            await socket.close()
            return
        if method == "silent":
            continue
        if method == "fail":
            await socket.send(json.dumps(shape.error(command["id"])))
            continue
        if method == "event":
            await socket.send(json.dumps(shape.event(command["params"])))
        answer = shape.success(command["id"], {"command": command})
        if method == "later":
            held = answer
            continue
        await socket.send(json.dumps(answer))
        if held:
            await socket.send(json.dumps(held))
            held = None


async def calls(shape):
    events = []
    serve = functools.partial(stand_in_browser, shape=shape)
    async with websockets.serve(serve, "127.0.0.1", 0) as server:
        connection = shape.client(events.append)
        await connection.connect(f"ws://127.0.0.1:{server.sockets[0].getsockname()[1]}")

        # Answers reach their own calls, whichever comes first; fields go
        # in the command beside id, method and params.
        later = asyncio.ensure_future(connection.call("later", {"n": 1}))
        await asyncio.sleep(0.1)
        now = await connection.call("now", {"n": 2}, sessionId="s1")
        assert now["command"]["params"] == {"n": 2} and now["command"]["sessionId"] == "s1", now
        assert (await later)["command"]["params"] == {"n": 1}, later.result()

        try:
            await connection.call("fail")
        except ProtocolError as error:
            assert shape.error_text in str(error), (shape.name, error)
        else:
            raise AssertionError(f"{shape.name}: an error answer returned")

        # An event before an answer has reached the handler by the time the
        # call returns; it is no call's answer.
        await connection.call("event", {"x": 1})
        assert events == [shape.event({"x": 1})], (shape.name, events)

        started = time.monotonic()
        try:
            await connection.call("silent", timeout=0.3)
        except asyncio.TimeoutError:
            pass
        else:
            raise AssertionError(f"{shape.name}: an unanswered call returned")
        assert time.monotonic() - started < 2 and not connection.pending, connection.pending

        # A socket that closes fails the calls waiting on it at once, not at
        # their limit, and every call after it.
        started = time.monotonic()
        waiting = asyncio.ensure_future(connection.call("silent", timeout=10))
        hanging_up = asyncio.ensure_future(connection.call("hang up", timeout=10))
        for call in (waiting, hanging_up, connection.call("now")):
            try:
                await call
            except websocket_rpc.Closed:
                pass
            else:
                raise AssertionError(f"{shape.name}: a call on a closed socket returned")
        assert time.monotonic() - started < 5, time.monotonic() - started
        await connection.close()
    print(f"websocket_rpc: {shape.name}'s answers matched by id, its errors raised, its events "
          "handed on, a silent call timed out, a closed socket failed the calls at once")


def actions():
    keys = w3c_actions.press("Enter", shift=True)[0]["actions"]
    assert [(step["type"], step["value"]) for step in keys] == [
        ("keyDown", WEBDRIVER_SHIFT), ("keyDown", WEBDRIVER_KEYS["Enter"]),
        ("keyUp", WEBDRIVER_KEYS["Enter"]), ("keyUp", WEBDRIVER_SHIFT)], keys
    move = w3c_actions.click(10.6, 20.4)[0]["actions"][0]
    assert (move["x"], move["y"], move["origin"]) == (11, 20, "viewport"), move
    print("w3c_actions: Shift held around the key, a click at whole viewport pixels")


# A program with a helper in its group (or none): on TERM it notes it in a
# file and, unless it ignores TERM, ends; its helper ends on TERM or ignores
# it; it may end by itself after a while. It says its helper's id (0: none).
CHILD = r"""
import os, signal, sys, time
leader, helper, exit_after, marker = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
helper_pid = 0
if helper != "none":
    helper_pid = os.fork()
    if helper_pid == 0:
        signal.signal(signal.SIGTERM, signal.SIG_IGN if helper == "ignore" else signal.SIG_DFL)
        while True:
            time.sleep(1)
def termed(number, frame):
    open(marker, "a").write("TERM\n")
    if leader == "die":
        os._exit(0)
signal.signal(signal.SIGTERM, termed)
print(helper_pid, flush=True)
time.sleep(exit_after or 3600)
"""

# (what, own group, leader on TERM, helper, ends by itself after s, grace s,
# wait s, TERMed, seconds at most, seconds at least)
END_CASES = [
    ("ends on TERM with its helper", True, "die", "die", 0, 0, 5, True, 2, 0),
    ("ignores TERM: killed after the wait", True, "ignore", "none", 0, 0, 1, True, 3, 1),
    ("its helper ignores TERM: killed with it", True, "die", "ignore", 0, 0, 5, True, 2, 0),
    ("ends by itself in its grace: not TERMed, its helper killed", True, "die", "ignore",
     0.3, 5, 5, False, 2, 0),
    ("leads no group: only it is signalled", False, "die", "none", 0, 0, 5, True, 2, 0),
]


def wait_ended(pid, start_ticks, limit_s=3):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        if processes.started_at(pid) != start_ticks or processes.zombie(pid):
            return True
        time.sleep(0.05)
    return False


def ending(directory):
    for what, group, leader, helper, exit_after, grace, wait, termed, most, least in END_CASES:
        marker = os.path.join(directory, f"marker-{len(os.listdir(directory))}")
        start = processes.start if group else subprocess.Popen
        process = start([sys.executable, "-c", CHILD, leader, helper, str(exit_after), marker],
                        stdout=subprocess.PIPE, text=True)
        helper_pid = int(process.stdout.readline())
        helper_start = processes.started_at(helper_pid)
        try:
            started = time.monotonic()
            processes.end(process, wait, grace_s=grace)
            took = time.monotonic() - started
            assert process.returncode is not None, what
            assert least <= took <= most, f"{what}: {took:.2f} s"
            assert os.path.exists(marker) == termed, what
            assert not helper_pid or wait_ended(helper_pid, helper_start), \
                f"{what}: its helper left running"
        finally:
            # Nothing left behind by a failure: a helper holds our output open.
            if helper_pid and processes.started_at(helper_pid) == helper_start:
                os.kill(helper_pid, signal.SIGKILL)
            if process.returncode is None:
                process.kill()
                process.wait()
            process.stdout.close()

    # A process found under ours is ended only while it is the same one.
    process = subprocess.Popen(["sleep", "60"])
    ticks = processes.started_at(process.pid)
    processes.end_found(process.pid, ticks + 1)
    assert process.poll() is None, "another process of the same id was ended"
    processes.end_found(process.pid, ticks)
    assert process.wait(timeout=5) is not None
    print(f"processes: {len(END_CASES)} ways a program ends, with its group; a found process "
          "ended only while it is the same one")


class Failure(Exception):
    pass


def displays():
    # WebKit's screen (reset, as it runs): GDK_SCALE=2 doubles every window,
    # and the screen too.
    for size, scale, wanted in (((320, 200), 1, "320x200"), ((320, 200), 2, "640x400")):
        try:
            with desktop.xvfb(size, scale=scale, reset=scale > 1) as display:
                said = subprocess.run(["xdpyinfo", "-display", display.name], check=True,
                                      capture_output=True, text=True).stdout
                raise Failure()
        except Failure:
            pass
        seen = re.search(r"dimensions:\s+(\S+) pixels", said).group(1)
        assert seen == wanted, (size, scale, seen)
        assert display.process.returncode is not None, "Xvfb left running after a failed block"
    print("desktop: Xvfb's screen at its size times its scale, ended after a failed block")


async def main():
    for shape in SHAPES:
        await calls(shape)
    actions()
    with tempfile.TemporaryDirectory(prefix="tessel-client-parts-") as directory:
        ending(directory)
    displays()


if __name__ == "__main__":
    asyncio.run(main())
