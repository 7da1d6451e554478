"""The lifetime of what a run starts.

Session is the base of every back end's session: a folder of its own that is the home of
every process it starts (that is how closing, or the watchdog, tells them from any other),
the environment they get, and their end. Every process started here is ended when the session
closes, whatever happened in between; if this process is killed before it can close the
session (CTest's timeout sends SIGKILL), a watchdog of its own ends them and removes the
session's folder.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from common.waits import DEFAULT_DEADLINE, POLL_INTERVAL, Timeout, read_until, wait_for

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    """Runs in each child before exec: it gets SIGKILL if this runner goes away."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def end_process(process, grace=2.0):
    """Ends a process started in a session of its own (start_new_session) and its group:
    SIGTERM, then SIGKILL after grace seconds."""
    if process.poll() is not None:
        return
    for sent, deadline in ((signal.SIGTERM, grace), (signal.SIGKILL, DEFAULT_DEADLINE)):
        try:
            os.killpg(process.pid, sent)
        except ProcessLookupError:
            pass
        try:
            process.wait(deadline)
            return
        except subprocess.TimeoutExpired:
            pass
    raise Timeout(f"waited {DEFAULT_DEADLINE:g} s for {process.args[0]} to end after SIGKILL")


def wait_exit(process, deadline=DEFAULT_DEADLINE):
    """Waits for a process to end; gives its exit code."""
    try:
        return process.wait(deadline)
    except subprocess.TimeoutExpired:
        raise Timeout(f"waited {deadline:g} s for the program to end") from None


def reap():
    """Reaps the children that have ended, without waiting."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class Session:
    """The folder, the environment and the processes of a run. A back end's session starts
    what it needs in start(), with spawn()."""

    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self.processes = []
        self.home = None
        self.env = {}
        self._watchdog = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="listes-e2e-")
        self._watchdog = _Watchdog(self.home)
        # Orphans of what we start (the accessibility bus and its registry, Chromium's
        # helpers) come back to us, to be reaped.
        _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self):
        """Starts what the session needs; the base starts nothing."""
        self.set_env(("PATH", "TZ"))

    def set_env(self, kept):
        """The programs' environment: these variables of ours, and the session's folder as
        their home (that is how its processes are found)."""
        base = {k: v for k, v in os.environ.items() if k in kept}
        base.setdefault("PATH", "/usr/bin:/bin")
        base["LANG"] = "C.UTF-8"
        base.update(
            HOME=self.home,
            XDG_RUNTIME_DIR=self.home,
            XDG_CONFIG_HOME=os.path.join(self.home, "config"),
            XDG_CACHE_HOME=os.path.join(self.home, "cache"),
            XDG_DATA_HOME=os.path.join(self.home, "data"),
        )
        self.env = base

    def spawn(self, argv, env=None, stdin=subprocess.DEVNULL, preexec_fn=die_with_parent,
              **kwargs):
        """Starts a process of the session, in a process group of its own, ended when the
        session closes."""
        process = subprocess.Popen(argv, env=env or self.env or None, stdin=stdin,
                                   preexec_fn=preexec_fn, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def spawn_for_line(self, argv_given_fd, what, log):
        """Starts a process of the session that says one line on a descriptor of a pipe
        (argv_given_fd(fd) gives its command line), its output going to the log file log;
        gives that line."""
        read_end, write_end = os.pipe()
        self.spawn(argv_given_fd(write_end), pass_fds=[write_end], stdout=self.log(log),
                   stderr=subprocess.STDOUT)
        os.close(write_end)
        try:
            line = read_until(read_end, lambda data: data.endswith(b"\n"), what)
        finally:
            os.close(read_end)
        return line.decode().strip()

    def log(self, name):
        """A log file in the session's folder, open for writing."""
        return open(os.path.join(self.home, name), "wb")

    def close(self):
        if self.home is None:
            return
        for process in reversed(self.processes):
            try:
                end_process(process)
            except Timeout as error:
                print(error, file=sys.stderr)
        self.processes.clear()
        # Whatever was started on our behalf and left behind.
        left = _end_session_processes(self.home)
        if left:
            print(f"processes left running: {left}", file=sys.stderr)
        shutil.rmtree(self.home, ignore_errors=True)
        self._watchdog.dismiss()
        self.home = None
        reap()


class _Watchdog:
    """A process apart that outlives this one: once this process has ended, however it ended,
    the watchdog ends what the session left running and removes its folder. It is no
    descendant of ours, so that a kill of this process and its descendants (CTest's timeout)
    spares it."""

    def __init__(self, home):
        read_end, write_end = os.pipe()
        child = os.fork()
        if child == 0:
            try:
                if os.fork() == 0:
                    self._watch(home, read_end)
            finally:
                os._exit(0)
        os.close(read_end)
        self._alive = write_end  # closed by the kernel when this process ends
        wait_for(lambda: os.waitpid(child, os.WNOHANG) != (0, 0), "the watchdog to start")

    @staticmethod
    def _watch(home, read_end):
        os.setsid()  # signals for our process group do not reach it
        null = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(null, fd)  # keeps none of our output pipes (CTest's) open
        os.closerange(3, read_end)
        os.closerange(read_end + 1, os.sysconf("SC_OPEN_MAX"))
        try:
            while os.read(read_end, 1):
                pass
        finally:
            _end_session_processes(home)
            shutil.rmtree(home, ignore_errors=True)

    def dismiss(self):
        """Tells the watchdog that the session has closed: it has nothing left to do."""
        os.close(self._alive)


def _session_processes(home):
    """The processes, other than this one, whose home is the session's folder."""
    entry = b"HOME=" + home.encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as environ:
                if entry in environ.read().split(b"\0"):
                    found.append(int(name))
        except OSError:
            continue
    return found


def _end_session_processes(home):
    """Kills the session's processes until none is left; gives those still left at the
    deadline."""
    end = time.monotonic() + DEFAULT_DEADLINE
    while (left := _session_processes(home)) and time.monotonic() < end:
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        reap()
        time.sleep(POLL_INTERVAL)
    return left
