"""The processor time a process and every process below it have used, from
Linux's /proc: how much of a frame an engine spends in its own processes
(its GPU process, its compositor, the page's) and how much of that in the
kernel. A process that ended takes its time with it; threads count in their
process."""

import os

import processes

TICKS_PER_S = os.sysconf("SC_CLK_TCK")

# Where user and kernel time are among processes.proc_stat's fields (stat's
# 14th and 15th; its fields start at the 3rd, the state).
USER_FIELD, KERNEL_FIELD = 11, 12


def tree_times(root):
    """(user seconds, kernel seconds) of root's process and its descendants."""
    user = kernel = 0.0
    for pid in (root, *processes.descendants(root)):
        fields = processes.proc_stat(pid)
        if fields:
            user += int(fields[USER_FIELD]) / TICKS_PER_S
            kernel += int(fields[KERNEL_FIELD]) / TICKS_PER_S
    return user, kernel


def ms_per_frame(before, after, frames):
    """(user ms, kernel ms) a frame between two tree_times samples."""
    return tuple((end - start) * 1000 / frames for start, end in zip(before, after))
