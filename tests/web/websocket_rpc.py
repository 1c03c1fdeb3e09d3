"""Calls over a browser's websocket, for the two protocols spoken that way:
Chromium's DevTools protocol (cdp.py) and WebDriver BiDi (bidi.py). A
command goes out as JSON with an id and waits, with a limit, for the answer
of that id; every other message is an event, handed to the client's
handler. Each protocol subclasses Connection for the shape of its answers.
Also: the address a browser prints once it listens. Needs python3-websockets
(Debian's, 10.x: asyncio only)."""

import asyncio
import itertools
import json
import re
import threading
import time

import websockets

from page_driver import ProtocolError

# How long a call may take before the browser counts as stuck.
CALL_TIMEOUT_S = 60


class Closed(ConnectionError):
    """The websocket closed (or its reader failed) before a call's answer
    came: no answer will."""


class Connection:
    """One websocket to a browser. on_event(message) is called with each
    message that answers no call, in the order they come."""

    def __init__(self, on_event):
        self.on_event = on_event
        self.socket = None
        self.reader = None
        self.ended = None  # why the reader stopped, once it has
        self.ids = itertools.count(1)
        self.pending = {}  # id: (future, method)

    def answer(self, message):
        """(id, result, error) of a message that answers a call, error None
        or the text of the browser's error; None for any other message."""
        raise NotImplementedError

    async def connect(self, address):
        self.socket = await websockets.connect(address, max_size=None, ping_interval=None)
        self.reader = asyncio.create_task(self._read())

    async def call(self, method, params=None, timeout=CALL_TIMEOUT_S, **fields):
        """The result of method; fields go in the command beside its id,
        method and params. Raises ProtocolError for an error answer, Closed
        when none can come, asyncio.TimeoutError after timeout s."""
        if self.ended:
            raise Closed(f"{method}: {self.ended}")
        ident = next(self.ids)
        future = asyncio.get_running_loop().create_future()
        self.pending[ident] = (future, method)
        try:
            await self.socket.send(json.dumps({"id": ident, "method": method,
                                               "params": params or {}, **fields}))
            return await asyncio.wait_for(future, timeout)
        except websockets.ConnectionClosed as error:
            raise Closed(f"{method}: the browser closed its websocket") from error
        finally:
            self.pending.pop(ident, None)

    async def _read(self):
        reason = "the browser closed its websocket"
        try:
            async for text in self.socket:
                message = json.loads(text)
                answer = self.answer(message)
                if answer is None:
                    self.on_event(message)
                    continue
                ident, result, error = answer
                future, _ = self.pending.pop(ident, (None, None))
                if future is None or future.done():
                    continue  # its caller gave up waiting
                if error is None:
                    future.set_result(result)
                else:
                    future.set_exception(ProtocolError(error))
        except websockets.ConnectionClosed:
            pass
        except asyncio.CancelledError:
            reason = "the websocket was closed"
            raise
        except Exception as error:
            # A broken message or handler: calls fail at once rather than
            # each waiting out its limit for an answer nobody reads.
            reason = f"reading the websocket failed: {error!r}"
            raise
        finally:
            self.ended = reason
            for future, method in self.pending.values():
                if not future.done():
                    future.set_exception(Closed(f"{method}: {reason}"))
            self.pending.clear()

    async def close(self):
        if self.reader:
            self.reader.cancel()
        if self.socket:
            await self.socket.close()


def announced_address(process, pattern, limit_s):
    """The first group of pattern in the first line of process's stderr
    (a text pipe) that matches it, as a browser says where it listens;
    None if none does before stderr ends or a line comes after limit_s.
    The rest of stderr is read away, so that the browser never blocks on a
    full pipe."""
    deadline = time.monotonic() + limit_s
    for line in process.stderr:
        match = re.search(pattern, line)
        if match:
            threading.Thread(target=_read_away, args=(process.stderr,), daemon=True).start()
            return match.group(1)
        if time.monotonic() > deadline:
            break
    return None


def _read_away(stream):
    for _ in stream:
        pass
