"""The web build served on 127.0.0.1 for a test, by `make serve-web`'s own
handler (scripts/serve-web: the compressed copies, the types, the cache
headers); optionally as if over a slow line, the same for every browser
engine (the server paces what it sends, where only Chromium could be told
to), and with the program's download held midway until the test lets it
go on or break off."""

import asyncio
import contextlib
import functools
import http.server
import importlib.machinery
import importlib.util
import os
import threading
import time

_SERVE_WEB = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "serve-web")
_loader = importlib.machinery.SourceFileLoader("serve_web", _SERVE_WEB)
serve_web = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_web", _loader))
_loader.exec_module(serve_web)

# A mobile line's round trip, added before each answer on a slow line.
SLOW_LINE_LATENCY_S = 0.15
SLOW_LINE_CHUNK = 16 * 1024
PROGRAM = "tessel.wasm"


class Hold:
    """The program's download stopped after `at` bytes (of what is sent:
    compressed, where the browser takes it) until `release` says how it
    goes on: 'go on' or 'break off' (the connection closed midway)."""

    def __init__(self, at):
        self.at = at
        self.reached = threading.Event()
        self._released = threading.Event()
        self._how = None

    def release(self, how):
        assert how in ("go on", "break off"), how
        self._how = how
        self._released.set()

    def wait(self):
        self.reached.set()
        self._released.wait()
        return self._how


class Handler(serve_web.Handler):
    def __init__(self, *args, bits_per_second=None, hold=None, **kwargs):
        self.bits_per_second = bits_per_second
        self.hold = hold
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def send_head(self):
        if self.bits_per_second:
            time.sleep(SLOW_LINE_LATENCY_S)
        return super().send_head()

    def copyfile(self, source, outputfile):
        hold = self.hold if self.path.split("?", 1)[0].endswith("/" + PROGRAM) else None
        if not self.bits_per_second and hold is None:
            return super().copyfile(source, outputfile)
        # Paced against the start, so the line's rate holds however late
        # each write returns.
        started = time.monotonic()
        sent = 0
        while chunk := source.read(SLOW_LINE_CHUNK):
            if hold is not None and sent + len(chunk) > hold.at:
                outputfile.write(chunk[:hold.at - sent])
                outputfile.flush()
                held = time.monotonic()
                if hold.wait() == "break off":
                    self.close_connection = True
                    self.connection.shutdown(2)
                    return
                started += time.monotonic() - held
                chunk = chunk[hold.at - sent:]
                sent = hold.at
                hold = None
            outputfile.write(chunk)
            sent += len(chunk)
            if self.bits_per_second:
                due = started + sent * 8 / self.bits_per_second
                time.sleep(max(0.0, due - time.monotonic()))


@contextlib.asynccontextmanager
async def serve(directory, bits_per_second=None, hold=None):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0),
        functools.partial(Handler, directory=directory, bits_per_second=bits_per_second,
                          hold=hold))
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        if hold is not None:
            hold.release("break off")
        await asyncio.get_running_loop().run_in_executor(None, server.shutdown)
        server.server_close()
