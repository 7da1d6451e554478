"""Waits, each a deadline on a condition: polling a probe, and reading a pipe or descriptor."""

import os
import select
import time

DEFAULT_DEADLINE = 10.0
# How long a program may take to start and show its window, on a loaded machine and under the
# sanitizers.
START_DEADLINE = 30.0
POLL_INTERVAL = 0.02


class Timeout(AssertionError):
    pass


class Ended(RuntimeError):
    """A process that a wait depends on has ended: no use waiting on."""


def wait_for(condition, what, deadline=DEFAULT_DEADLINE):
    """Polls condition until it gives a true value, which it returns; fails after deadline
    seconds, saying what was awaited and the last value seen."""
    end = time.monotonic() + deadline
    last = None
    while True:
        try:
            last = condition()
        except Ended:
            raise
        except Exception as error:  # the window may be between two states
            last = error
        else:
            if last:
                return last
        if time.monotonic() >= end:
            raise Timeout(f"waited {deadline:g} s for {what}; last seen: {last!r}")
        time.sleep(POLL_INTERVAL)


def wait_equal(probe, expected, what, deadline=DEFAULT_DEADLINE):
    """Polls probe until it gives expected; fails after deadline seconds with the last value."""
    seen = []

    def matches():
        seen[:] = [probe()]
        return seen[0] == expected

    try:
        wait_for(matches, what, deadline)
    except Timeout:
        last = repr(seen[0]) if seen else "nothing"
        raise Timeout(f"waited {deadline:g} s for {what}: expected {expected!r}, "
                      f"last seen {last}") from None


def read_until(fd, until, what, deadline=DEFAULT_DEADLINE, data=b""):
    """Reads descriptor fd, after data already read, until until(data) holds, or with until
    None to the end of the file; gives all that was read. Fails after deadline seconds, or at
    the end of the file before until holds, saying what was awaited and what came."""
    end = time.monotonic() + deadline
    while until is None or not until(data):
        remaining = end - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Timeout(f"waited {deadline:g} s for {what}; got {data!r}")
        chunk = os.read(fd, 65536)
        if not chunk:
            if until is None:
                return data
            raise Ended(f"the writer closed its end before {what}; got {data!r}")
        data += chunk
    return data


def read_available(fd):
    """What descriptor fd holds now, without waiting (b"" at the end of the file too)."""
    data = b""
    while select.select([fd], [], [], 0)[0]:
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        data += chunk
    return data
