"""Starting and ending the programs a page test runs (the browsers, their
drivers, Xvfb, PulseAudio), always by process id, never by name: a second
test suite on the machine runs programs of the same names. start() puts a
program at the head of a process group of its own, so that end() ends the
helpers it leaves behind with it; the processes a program starts outside
its group are found under it in /proc (descendants) and ended one by one
(end_found)."""

import os
import signal
import subprocess
import time

# How often a wait looks whether a process has ended.
POLL_S = 0.05


def start(args, **options):
    """subprocess.Popen(args, **options), leading a process group of its own."""
    return subprocess.Popen(args, start_new_session=True, **options)


def end(process, wait_s, grace_s=0):
    """A subprocess.Popen of ours ended with the rest of its process group:
    up to grace_s to end by itself (asked to through its own protocol), then
    SIGTERM, up to wait_s, then SIGKILL; returns once it is reaped."""
    # Reaped already (a poll() that saw it end), its id may be another's;
    # until then it is held by the zombie, its group's id too.
    if process.returncode is None:
        _end(process.pid, started_at(process.pid), wait_s, grace_s)
    process.wait()


def end_found(pid, start_ticks, wait_s=5):
    """A process found under ours (not our child: it cannot be reaped here)
    ended as end() ends one, if it is still the process that started at
    start_ticks (started_at): two suites side by side wrap the machine's
    process ids within minutes."""
    if start_ticks is not None:
        _end(pid, start_ticks, wait_s)


def _end(pid, start_ticks, wait_s, grace_s=0):
    # Not the same process any more; ended but a zombie, it still leads
    # what is left of its group.
    if started_at(pid) != start_ticks:
        return
    try:
        # The whole group where pid leads one: Firefox's content processes,
        # say, may outlive its main process.
        group = os.getpgid(pid) == pid
    except ProcessLookupError:
        return
    _ended_within(pid, start_ticks, grace_s)
    _signal(pid, start_ticks, group, signal.SIGTERM)
    _ended_within(pid, start_ticks, wait_s)
    # The group's last members killed even when pid ended in time.
    _signal(pid, start_ticks, group, signal.SIGKILL)
    # A killed process is gone only once the kernel has let go of its memory:
    # on a loaded machine (two test suites on two cores) a web process was
    # seen still running just after its kill.
    _ended_within(pid, start_ticks, wait_s)


def _signal(pid, start_ticks, group, number):
    """number sent to pid's group, or to pid alone, while pid is still the
    process that started at start_ticks (a zombie too: it holds its id)."""
    if started_at(pid) != start_ticks:
        return
    try:
        if group:
            os.killpg(pid, number)
        else:
            os.kill(pid, number)
    except ProcessLookupError:
        pass


def _running(pid, start_ticks):
    """pid is still the process that started at start_ticks, and not a zombie."""
    fields = proc_stat(pid)
    return fields is not None and fields[0] != "Z" and int(fields[19]) == start_ticks


def _ended_within(pid, start_ticks, wait_s):
    deadline = time.monotonic() + wait_s
    while _running(pid, start_ticks):
        if time.monotonic() >= deadline:
            return False
        time.sleep(POLL_S)
    return True


def proc_stat(pid):
    """The fields of /proc/pid/stat after the command's name (the state
    first), or None once pid is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None


def started_at(pid):
    """When pid started, in clock ticks since boot (with the id, it names one
    process); None once it is gone."""
    fields = proc_stat(pid)
    return int(fields[19]) if fields else None


def zombie(pid):
    """pid has ended: gone, or dead and not yet reaped by its parent."""
    fields = proc_stat(pid)
    return fields is None or fields[0] == "Z"


def descendants(pid):
    """The processes started by pid, theirs and so on, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        fields = proc_stat(entry)
        try:
            parent = int(fields[1])
        except (TypeError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found = []
    stack = [pid]
    while stack:
        for child in children.get(stack.pop(), []):
            found.append(child)
            stack.append(child)
    return found
