"""The processor time a process and every process below it have used, from
Linux's /proc: how much of a frame an engine spends in its own processes
(its GPU process, its compositor, the page's) and how much of that in the
kernel. A process that ended takes its time with it; threads count in their
process."""

import os

TICKS_PER_S = os.sysconf("SC_CLK_TCK")


def _stat(pid):
    """(parent, user seconds, kernel seconds) of one process, or None."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
            text = stat.read()
    except OSError:
        return None
    # The name in parentheses may hold spaces: the fields follow its end.
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[1]), int(fields[11]) / TICKS_PER_S, int(fields[12]) / TICKS_PER_S


def tree_times(root):
    """(user seconds, kernel seconds) of root's process and its descendants."""
    stats = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            stat = _stat(int(name))
            if stat:
                stats[int(name)] = stat
    children = {}
    for pid, (parent, _, _) in stats.items():
        children.setdefault(parent, []).append(pid)
    user = kernel = 0.0
    waiting = [root]
    while waiting:
        pid = waiting.pop()
        if pid in stats:
            user += stats[pid][1]
            kernel += stats[pid][2]
        waiting.extend(children.get(pid, ()))
    return user, kernel


def ms_per_frame(before, after, frames):
    """(user ms, kernel ms) a frame between two tree_times samples."""
    return tuple((end - start) * 1000 / frames for start, end in zip(before, after))
