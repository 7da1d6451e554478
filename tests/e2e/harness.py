"""A real X session for driving the built program as a person would.

Session starts, for the whole run, an X server of its own (Xvfb picks a free display
number), a private D-Bus session bus with the accessibility bus behind it, and the openbox
window manager. Program starts the built program in it, clicks and types with xdotool, and
reads the window back through the accessibility interface. Every process started here is
ended when the session closes, whatever happened in between; if this process is killed before
it can close the session (CTest's timeout sends SIGKILL), a watchdog of its own ends them and
removes the session's folder.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEFAULT_DEADLINE = 10.0
POLL_INTERVAL = 0.02

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    """Runs in each child before exec: it gets SIGKILL if this runner goes away."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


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


class Session:
    """An X server, a session bus and a window manager, started once for a run."""

    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self.processes = []
        self.home = None
        self.env = {}
        self._watchdog = None

    def __enter__(self):
        # Every process of the session has this folder as its home: that is how closing, or
        # the watchdog, tells them from any other.
        self.home = tempfile.mkdtemp(prefix="listes-e2e-")
        self._watchdog = _Watchdog(self.home)
        # Orphans of what we start (the accessibility bus and its registry) come back to us,
        # to be reaped.
        _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(
            argv,
            env=self.env or None,
            stdin=subprocess.DEVNULL,
            preexec_fn=_die_with_parent,
            start_new_session=True,
            **kwargs,
        )
        self.processes.append(process)
        return process

    def _log(self, name):
        return open(os.path.join(self.home, name), "wb")

    def _read_line(self, fd, what, deadline=DEFAULT_DEADLINE):
        end = time.monotonic() + deadline
        data = b""
        while not data.endswith(b"\n"):
            remaining = end - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                raise Timeout(f"waited {deadline:g} s for {what}")
            chunk = os.read(fd, 256)
            if not chunk:
                raise RuntimeError(f"{what}: the process ended before saying it")
            data += chunk
        return data.decode().strip()

    def _start(self):
        # Only what the programs need, and a sanitized build's settings.
        self._set_env(("PATH", "TZ", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"))
        self._start_x_server()

        read_end, write_end = os.pipe()
        self._spawn(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--print-address={write_end}"],
            pass_fds=[write_end],
            stdout=self._log("dbus.log"),
            stderr=subprocess.STDOUT,
        )
        os.close(write_end)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(read_end, "the bus address")
        finally:
            os.close(read_end)

        self._start_window_manager()

        # This process reads the window through the accessibility bus of this session.
        os.environ.update(self.env)

    def _set_env(self, kept):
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

    def _start_x_server(self):
        # Xvfb chooses a display that nobody uses and writes its number on the pipe.
        read_end, write_end = os.pipe()
        width, height = self.size
        self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end],
            stdout=self._log("xvfb.log"),
            stderr=subprocess.STDOUT,
        )
        os.close(write_end)
        try:
            display = self._read_line(read_end, "the X server's display number")
        finally:
            os.close(read_end)
        self.env["DISPLAY"] = ":" + display

    def _start_window_manager(self):
        self.window_manager = self._spawn(
            ["openbox", "--sm-disable"], stdout=self._log("openbox.log"),
            stderr=subprocess.STDOUT)
        wait_for(lambda: self._window_manager_ready(), "the window manager")

    def _window_manager_ready(self):
        if self.window_manager.poll() is not None:
            raise Ended("openbox ended at start")
        return "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                       check=False).stdout

    def run(self, argv, check=True):
        """Runs a short X client of the session to its end; with check, fails unless it
        ends with code 0."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, check=check,
                              timeout=DEFAULT_DEADLINE)

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def start_program(self, argv, **kwargs):
        return self._spawn(argv, **kwargs)

    def close(self):
        if self.home is None:
            return
        for process in reversed(self.processes):
            try:
                _end(process)
            except Timeout as error:
                print(error, file=sys.stderr)
        self.processes.clear()
        # Whatever was started on our behalf and left behind (the accessibility bus).
        left = _end_session_processes(self.home)
        if left:
            print(f"processes left running: {left}", file=sys.stderr)
        shutil.rmtree(self.home, ignore_errors=True)
        self._watchdog.dismiss()
        self.home = None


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
        end = time.monotonic() + DEFAULT_DEADLINE
        while os.waitpid(child, os.WNOHANG) == (0, 0):
            if time.monotonic() >= end:
                raise Timeout(f"waited {DEFAULT_DEADLINE:g} s for the watchdog to start")
            time.sleep(POLL_INTERVAL)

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


def _end(process, grace=2.0):
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            process.wait(DEFAULT_DEADLINE)
        except subprocess.TimeoutExpired:
            raise Timeout(f"waited {DEFAULT_DEADLINE:g} s for {process.args[0]} to end "
                          "after SIGKILL") from None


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
        _reap()
        time.sleep(POLL_INTERVAL)
    return left


def _reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class XInput:
    """The mouse and the keyboard of a program's session (self.session), through xdotool; the
    program's class gives click(caption) and edit_text()."""

    def click_at(self, x, y):
        self.session.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def key(self, *keys):
        self.session.run(["xdotool", "key", "--delay", "20", *keys])

    def type(self, text):
        self.session.run(["xdotool", "type", "--delay", "20", text])

    def type_at_end_of_edit(self, text):
        """Clicks into the edit box, goes to its end and types text; waits until it shows."""
        before = self.edit_text()
        self.click(None)
        self.key("End")
        self.type(text)
        wait_equal(self.edit_text, before + text, "the typed text (an error box in the way?)")


class Program(XInput):
    """The built program, started afresh in a session, seen as a person sees it."""

    # Return on a focused button does not press it; Space does.
    return_presses_button = False

    def __init__(self, session, path, args=(), stdout=None, close_stdout=False, stderr=None):
        import pyatspi  # only once the session's bus is in the environment

        self.pyatspi = pyatspi
        self.session = session
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

        def prepare():
            _die_with_parent()
            if close_stdout:
                os.close(1)

        self.process = subprocess.Popen(
            [path, *args], env=env, stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
            preexec_fn=prepare, start_new_session=True)
        session.processes.append(self.process)
        try:
            self.app = wait_for(self._application, "the program on the accessibility bus", 30)
            self.form = wait_for(lambda: self._child(self.app, "filler", "Form1"),
                                 "the form Form1 on the accessibility bus")
            self.window = wait_for(self._x_window,
                                   "the window Form1 mapped by the window manager")
            wait_for(lambda: self._settled(self.window, self.form), "the window Form1 active")
        except BaseException:
            _end(self.process)  # not left running for the cases that follow
            raise

    # --- finding things -------------------------------------------------------------------

    def _application(self):
        if self.process.poll() is not None:
            raise Ended(f"the program ended at start with code {self.process.returncode}")
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    @staticmethod
    def _child(parent, role, name=None):
        for child in parent:
            if child is not None and child.getRoleName() == role and (
                    name is None or child.name == name):
                return child
        return None

    def _x_window(self):
        ids = self.session.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
             "--name", "^Form1$"], check=False).stdout.split()
        return ids[0] if len(ids) == 1 and self.frame_extents(ids[0]) else None

    def control(self, caption):
        """A button by its caption, or the edit box for caption None."""
        role = "text" if caption is None else "push button"
        control = self._child(self.form, role, caption)
        if control is None:
            raise AssertionError(f"no {role} {caption!r} on the form")
        return control

    def controls(self):
        return list(self.form)

    # --- reading back ---------------------------------------------------------------------

    @staticmethod
    def extents(accessible):
        box = accessible.queryComponent().getExtents(0)  # 0: screen coordinates
        return (box.x, box.y, box.width, box.height)

    def place(self, accessible):
        """Left, top, width and height in the form's client area."""
        fx, fy, _, _ = self.extents(self.form)
        x, y, w, h = self.extents(accessible)
        return (x - fx, y - fy, w, h)

    def _alive(self):
        if self.process.poll() is not None:
            raise Ended(f"the program ended with code {self.process.returncode}")

    def edit_text(self):
        self._alive()
        return self.control(None).queryText().getText(0, -1)

    def focused(self):
        """The caption of the control that has the keyboard focus ("" for the edit box)."""
        self._alive()
        for child in self.form:
            if child.getState().contains(self.pyatspi.STATE_FOCUSED):
                return child.name
        return None

    def title(self):
        return self.session.run(["xdotool", "getwindowname", self.window]).stdout.strip()

    def icon_size(self):
        """Width and height of the first icon that the window offers the window manager."""
        out = self.session.run(
            ["xprop", "-notype", "-id", self.window, "32c", "_NET_WM_ICON"]).stdout
        values = out.partition("=")[2].replace(",", " ").split()
        return tuple(int(v) for v in values[:2]) if len(values) >= 2 else None

    def frame_extents(self, window=None):
        """Left, right, top and bottom widths of the window manager's frame, or None."""
        out = self.session.run(["xprop", "-id", window or self.window, "_NET_FRAME_EXTENTS"],
                               check=False).stdout
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=")[1].split(","))

    def _geometry(self, window):
        """A window's place on screen and size, inside the frame: (x, y, width, height)."""
        info = self.session.run(["xwininfo", "-id", window]).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def frame(self):
        """The frame's place and outer size on screen: (x, y, width, height)."""
        x, y, width, height = self._geometry(self.window)
        left, right, top, bottom = self.frame_extents()
        return (x - left, y - top, width + left + right, height + top + bottom)

    def _settled(self, window, accessible):
        """True once window is the window manager's active one and the program places
        accessible, the window's content, where the X server has it: keys then go to it and
        clicks aimed by the accessible's place land on what they aim at."""
        self._alive()
        active = self.session.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        return (active == window and
                self.extents(accessible)[:2] == self._geometry(window)[:2])

    def _box_settled(self):
        box = self._child(self.app, "alert")
        if box is None:
            return False
        active = self.session.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        return active not in ("", self.window) and self._settled(active, box)

    def error_box(self):
        """The error box as (caption, text), or None when none is up."""
        self._alive()
        box = self._child(self.app, "alert")
        if box is None:
            return None
        label = self._child(box, "label")
        return (box.name, label.name if label is not None else None)

    # --- acting ---------------------------------------------------------------------------

    def click(self, caption):
        x, y, w, h = self.extents(self.control(caption))
        self.click_at(x + w // 2, y + h // 2)

    def select_all_of_edit(self):
        """Selects all of the text of the edit box, which has the focus, with the keyboard."""
        self.key("ctrl+a")

    def wait_error_box(self):
        """Waits until the error box is up and active; gives its caption and text."""
        wait_for(self._box_settled, "the error box, active")
        return self.error_box()

    def wait_error_box_gone(self, what="the error box to go"):
        """Waits until the error box has gone and the window is active again."""
        wait_for(lambda: self.error_box() is None, what)
        wait_for(lambda: self._settled(self.window, self.form),
                 "the window Form1 active again after the error box")

    def dismiss_error_box(self):
        box = self._child(self.app, "alert")
        ok = wait_for(lambda: self._find(box, "push button", "OK"), "the OK button")
        x, y, w, h = self.extents(ok)
        self.click_at(x + w // 2, y + h // 2)
        self.wait_error_box_gone()

    def _find(self, parent, role, name):
        for child in parent:
            if child.getRoleName() == role and child.name == name:
                return child
            found = self._find(child, role, name)
            if found is not None:
                return found
        return None

    def memory(self):
        """What the program's process holds in memory, for the storm's report."""
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return f"resident memory {int(line.split()[1])} KiB"
        return "resident memory unknown"

    def wait_exit(self, deadline=DEFAULT_DEADLINE):
        try:
            return self.process.wait(deadline)
        except subprocess.TimeoutExpired:
            raise Timeout(f"waited {deadline:g} s for the program to end") from None

    def close(self):
        _end(self.process)
