"""The resident memory of the browser's process that runs the page, and of
its GPU process where it has one, read from /proc: the largest of its
processes of each kind among those the browser started (the page's renderer
holds the show's wasm memory; the browser's first blank tab and a spare
renderer are far smaller)."""

from webdriver import descendants

# How each engine's processes are told apart, by a word of their command line.
KINDS = {
    "chromium": {"page": "--type=renderer", "gpu": "--type=gpu-process"},
    "firefox": {"page": "-isForBrowser", "gpu": "-contentproc gpu"},
    "webkit": {"page": "WebKitWebProcess", "gpu": "WebKitGPUProcess"},
}


def _command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as text:
            return text.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


def resident_mb(pid):
    """VmRSS of pid in MB, or 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def readings(engine, root_pid):
    """{kind: (pid, MB)} for the largest process of each kind found."""
    found = {}
    for pid in descendants(root_pid):
        line = _command_line(pid)
        for kind, word in KINDS[engine].items():
            if word in line:
                mb = resident_mb(pid)
                if kind not in found or mb > found[kind][1]:
                    found[kind] = (pid, mb)
    return found
