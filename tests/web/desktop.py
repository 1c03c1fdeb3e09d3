"""A display and a sound server of a test's own, for the engines' clients:
Xvfb for all three (cdp.py's Chromium, bidi.py's Firefox, and webdriver.py's
WebKitGTK on a screen scaled for a high-density one), and PulseAudio with a
null sink for Firefox, which plays Web Audio only through a server. Each
started for one browser and stopped with it, even after a failure. Needs
Debian's xvfb and pulseaudio."""

import contextlib
import os
import select
import shutil
import subprocess
import tempfile
import time
import typing

import processes

# How long Xvfb and PulseAudio may take to start.
START_LIMIT_S = 30

# How long each may take to end once told to.
END_WAIT_S = 10


class Display(typing.NamedTuple):
    name: str  # ":N", for DISPLAY
    process: subprocess.Popen  # Xvfb's


@contextlib.contextmanager
def xvfb(size, scale=1, reset=False):
    """An X display of size pixels, 24-bit, on a free number; a Display.

    scale: device pixels to a pixel, for a program told so (GDK_SCALE=2
    draws every window twice as large): the screen is scale times size.
    reset: the server resets whenever its last client leaves (Xvfb's
    default, as WebKit's display has always run); else -noreset."""
    width, height = size[0] * scale, size[1] * scale
    read, write = os.pipe()
    try:
        process = processes.start(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", *([] if reset else ["-noreset"])],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except BaseException:
        os.close(read)
        raise
    finally:
        os.close(write)
    try:
        try:
            number = _display_number(read)
        finally:
            os.close(read)
        yield Display(f":{number}", process)
    finally:
        processes.end(process, END_WAIT_S)


def _display_number(said):
    """The number Xvfb writes on the pipe said (its -displayfd) once it
    takes clients."""
    text = b""
    deadline = time.monotonic() + START_LIMIT_S
    while not text.endswith(b"\n"):
        ready, _, _ = select.select([said], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise RuntimeError(f"Xvfb did not say its display within {START_LIMIT_S} s")
        chunk = os.read(said, 64)
        if not chunk:
            raise RuntimeError("Xvfb ended before it said its display")
        text += chunk
    return int(text)


@contextlib.contextmanager
def pulseaudio():
    """A PulseAudio server whose only sink discards what it plays; yields
    the address for PULSE_SERVER."""
    home = tempfile.mkdtemp(prefix="tessel-pulse-")
    socket = os.path.join(home, "native")
    environment = {**os.environ, "HOME": home, "XDG_RUNTIME_DIR": home}
    process = processes.start(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--load=module-null-sink sink_name=tessel",
         f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1"],
        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + START_LIMIT_S
        while not os.path.exists(socket):
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("pulseaudio did not start")
            time.sleep(0.05)
        yield f"unix:{socket}"
    finally:
        processes.end(process, END_WAIT_S)
        shutil.rmtree(home, ignore_errors=True)
