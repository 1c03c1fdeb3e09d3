"""A display and a sound server of a test's own, for the engines' clients:
Xvfb for Chromium's (cdp.py) and Firefox's (bidi.py; WebKitGTK's
webdriver.py starts its own, scaled for a high-density screen), and
PulseAudio with a null sink for Firefox, which plays Web Audio only through
a server. Each started for one browser and stopped with it, even after a
failure. Needs Debian's xvfb and pulseaudio."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import time


def _stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


@contextlib.contextmanager
def xvfb(size):
    """An X display (":N") of size pixels, 24-bit, on a free number."""
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    try:
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield f":{number}"
    finally:
        _stop(process)


@contextlib.contextmanager
def pulseaudio():
    """A PulseAudio server whose only sink discards what it plays; yields
    the address for PULSE_SERVER."""
    home = tempfile.mkdtemp(prefix="tessel-pulse-")
    socket = os.path.join(home, "native")
    environment = {**os.environ, "HOME": home, "XDG_RUNTIME_DIR": home}
    process = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--load=module-null-sink sink_name=tessel",
         f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1"],
        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while not os.path.exists(socket):
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("pulseaudio did not start")
            time.sleep(0.05)
        yield f"unix:{socket}"
    finally:
        _stop(process)
        shutil.rmtree(home, ignore_errors=True)
