"""The web build served on 127.0.0.1 for a test, as `make serve-web` serves it;
optionally as if over a slow line, the same for every browser engine (the
server paces what it sends, where only Chromium could be told to)."""

import asyncio
import contextlib
import functools
import http.server
import threading
import time

# A mobile line's round trip, added before each answer on a slow line.
SLOW_LINE_LATENCY_S = 0.15
SLOW_LINE_CHUNK = 16 * 1024


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, bits_per_second=None, **kwargs):
        self.bits_per_second = bits_per_second
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def send_head(self):
        if self.bits_per_second:
            time.sleep(SLOW_LINE_LATENCY_S)
        return super().send_head()

    def copyfile(self, source, outputfile):
        if not self.bits_per_second:
            return super().copyfile(source, outputfile)
        # Paced against the start, so the line's rate holds however late
        # each write returns.
        started = time.monotonic()
        sent = 0
        while chunk := source.read(SLOW_LINE_CHUNK):
            outputfile.write(chunk)
            sent += len(chunk)
            due = started + sent * 8 / self.bits_per_second
            time.sleep(max(0.0, due - time.monotonic()))


@contextlib.asynccontextmanager
async def serve(directory, bits_per_second=None):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0),
        functools.partial(Handler, directory=directory, bits_per_second=bits_per_second))
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        await asyncio.get_running_loop().run_in_executor(None, server.shutdown)
        server.server_close()
