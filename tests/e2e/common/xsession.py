"""An X session of a run's own: Xvfb on a display that nobody uses, and the openbox window
manager; the mouse and the keyboard of a program in it, through xdotool."""

import subprocess

from common.processes import Session
from common.program import Program
from common.waits import DEFAULT_DEADLINE, Ended, wait_for


class XSession(Session):
    """An X server and, unless told otherwise, a window manager, started once for a run.
    env["DISPLAY"] names the server."""

    def __init__(self, width=1280, height=800, window_manager=True):
        super().__init__(width, height)
        self.with_window_manager = window_manager

    def start(self):
        super().start()
        self.start_x_server()
        if self.with_window_manager:
            self.start_window_manager()

    def start_x_server(self):
        # Xvfb chooses a display that nobody uses and says its number.
        width, height = self.size
        self.env["DISPLAY"] = ":" + self.spawn_for_line(
            lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", f"{width}x{height}x24",
                        "-nolisten", "tcp", "-noreset"],
            "the X server's display number", "xvfb.log")

    def start_window_manager(self):
        self.window_manager = self.spawn(
            ["openbox", "--sm-disable"], stdout=self.log("openbox.log"),
            stderr=subprocess.STDOUT)
        wait_for(self._window_manager_ready, "the window manager")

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

    def active_window(self):
        """The X window that the window manager has made active, or ""."""
        return self.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

    def geometry(self, window):
        """A window's place on screen and size, inside the frame: (x, y, width, height)."""
        info = self.run(["xwininfo", "-id", window]).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def frame_extents(self, window):
        """Left, right, top and bottom widths of the window manager's frame, or None."""
        out = self.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], check=False).stdout
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=")[1].split(","))


class XProgram(Program):
    """A program in an X session (self.session): the mouse and the keyboard through
    xdotool."""

    _last_click = None
    stderr_path = None  # the file that the program's standard error goes to, if any

    def ended(self, code):
        """The program has ended with code: what to raise, with the last lines that it (and
        Wine, for a Windows program) wrote to its standard error, which say why it ended."""
        try:
            with open(self.stderr_path, "rb") as file:
                tail = file.read().decode(errors="replace").strip().splitlines()[-10:]
        except (OSError, TypeError):
            tail = []
        return Ended(f"the program ended with code {code}" +
                     "".join("\n    " + line for line in tail))

    def click_at(self, x, y):
        self.session.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
        self._last_click = (x, y)

    def key(self, *keys):
        self.session.run(["xdotool", "key", "--delay", "20", *keys])

    def type(self, text):
        self.session.run(["xdotool", "type", "--delay", "20", text])

    def click(self, caption):
        """One click on a control (None: the edit box): in its middle or, if the last click
        was there, a quarter of its width from its left, since the system would make a
        double-click of two quick clicks on one spot (on an edit box that does not take the
        focus)."""
        x, y, width, height = self.control_rect(caption)
        point = (x + width // 2, y + height // 2)
        if point == self._last_click:
            point = (x + width // 4, point[1])
        self.click_at(*point)
