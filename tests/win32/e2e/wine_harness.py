"""The Windows program under Wine, in a real X session, driven as a person would drive it.

WineSession starts, for the whole run, an X server of its own and the openbox window manager,
as the Linux harness does (tests/e2e/harness.py, whose waits, watchdog and clean-up this one
shares), and listes_driver.exe in the build's Wine prefix, which reads windows back through
the Win32 API. WineProgram starts the program under Wine, clicks and types with xdotool, and
reads its window back through the driver. Every wait is a deadline on a condition; every
process started here is ended when the session closes, whatever happened in between.
"""

import json
import os
import select
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.dirname(HERE)), "e2e"))

from harness import (  # noqa: E402  (the Linux harness: its session, waits and clean-up)
    DEFAULT_DEADLINE, Ended, Session, Timeout, XInput, _die_with_parent, _end, wait_equal,
    wait_for)

WINE_RUN = os.path.join(os.path.dirname(HERE), "wine-run")

# Wine starts a program in about a second when its server is warm, longer when it is not.
START_DEADLINE = 30.0

__all__ = ["DEFAULT_DEADLINE", "Ended", "Timeout", "WineSession", "WineProgram", "wait_equal",
           "wait_for", "windows_path"]


def windows_path(path):
    """The path under which Wine's programs see a file of this machine (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Driver:
    """listes_driver.exe in serve mode: one command a line, one JSON answer a line."""

    def __init__(self, session, path):
        self.process = subprocess.Popen(
            session.wine_command(path, "serve"), env=session.env, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=session._log("driver.log"),
            preexec_fn=_die_with_parent, start_new_session=True)
        session.processes.append(self.process)
        self._pending = b""
        try:
            wait_for(lambda: self.ask("dpi", deadline=START_DEADLINE), "the driver to answer",
                     START_DEADLINE)
        except BaseException:
            _end(self.process)
            raise

    def ask(self, *fields, deadline=DEFAULT_DEADLINE):
        """Sends one command; gives its answer, a dict. A command that the driver refuses
        raises RuntimeError with the driver's reason."""
        if self.process.poll() is not None:
            raise Ended(f"the driver ended with code {self.process.returncode}")
        line = "\t".join(str(field) for field in fields) + "\n"
        self.process.stdin.write(line.encode())
        self.process.stdin.flush()
        end = time.monotonic() + deadline
        fd = self.process.stdout.fileno()
        while b"\n" not in self._pending:
            remaining = end - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                raise Timeout(f"waited {deadline:g} s for the driver's answer to {fields!r}")
            chunk = os.read(fd, 65536)
            if not chunk:
                raise Ended(f"the driver ended while answering {fields!r}")
            self._pending += chunk
        answer, _, self._pending = self._pending.partition(b"\n")
        result = json.loads(answer)
        if "error" in result:
            raise RuntimeError(f"driver: {fields[0]}: {result['error']}")
        return result

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.flush()
                self.process.wait(DEFAULT_DEADLINE)
            except (OSError, subprocess.TimeoutExpired):
                pass
        _end(self.process)


class WineSession(Session):
    """An X server and a window manager for the run, the build's Wine prefix, the driver.

    dpi: the screen's density for this run (LogPixels in the prefix's registry, which Wine
    reads when its server starts); the prefix is set back to 96 when the session closes."""

    def __init__(self, prefix, driver, dpi=96, width=1280, height=800):
        super().__init__(width, height)
        self.prefix = prefix
        self.driver_path = driver
        self.dpi = dpi
        self.driver = None

    def _start(self):
        # As the Linux harness does, less the accessibility bus and a sanitized build's
        # settings.
        self._set_env(("PATH", "TZ"))
        if self.dpi != 96:
            self.set_dpi(self.dpi)
        self._start_x_server()
        self._start_window_manager()

        self.driver = Driver(self, self.driver_path)
        if self._wine_screen() != self.size:
            # Wine's server keeps the screen of the first program that asked for it: a program
            # without a display (a console suite run before) leaves it at 1024 x 768 for all.
            self.driver.close()
            self.restart_server()
            self.driver = Driver(self, self.driver_path)
            if self._wine_screen() != self.size:
                raise AssertionError(f"Wine's screen: expected {self.size}, got "
                                     f"{self._wine_screen()}")
        dpi = self.driver.ask("dpi")["dpi"]
        if dpi != self.dpi:
            raise AssertionError(f"Wine's screen density: expected {self.dpi}, got {dpi}")

    def _wine_screen(self):
        return tuple(self.driver.ask("screen")["screen"][2:])

    def wine_command(self, program, *args):
        return [WINE_RUN, self.prefix, program, *args]

    def _prefix_command(self, *args, deadline=60):
        """Runs a command on the prefix's server outside the session: what it starts (the
        server, Wine's services) is the fixture's, not ended with the session."""
        env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        # A file, not a pipe: what the command leaves running (the server) keeps it open.
        with tempfile.TemporaryFile() as errors:
            result = subprocess.run(args, env=env, timeout=deadline, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=errors)
            if result.returncode != 0:
                errors.seek(0)
                raise RuntimeError(f"{' '.join(args)} ended with code {result.returncode}: "
                                   f"{errors.read().decode(errors='replace').strip()}")

    def restart_server(self):
        """Restarts the prefix's server, left running for good with Wine's services, as the
        fixture left it."""
        self._prefix_command("wineserver", "-k")
        self._prefix_command("wineserver", "-w", deadline=30)
        self._prefix_command("wineserver", "-p")
        self._prefix_command(WINE_RUN, self.prefix, "wineboot")

    def set_dpi(self, dpi):
        """Sets the prefix's screen density and restarts its server, which reads it at start."""
        self._prefix_command(WINE_RUN, self.prefix, "reg", "add", r"HKCU\Control Panel\Desktop",
                             "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        self.restart_server()

    def close(self):
        if self.home is None:
            return
        if self.driver is not None:
            self.driver.close()
            self.driver = None
        try:
            super().close()
        finally:
            if self.dpi != 96:
                self.dpi = 96
                self.set_dpi(96)


def exe_title(path):
    """The error box's caption for a program at path: its file name without its folder and
    without everything from the first "." on, every letter after the first in lower case."""
    name = path.replace("\\", "/").rsplit("/", 1)[-1].split(".", 1)[0]
    return name[:1] + name[1:].lower()


class WineProgram(XInput):
    """The Windows program, started afresh under Wine in a session, seen as a person sees it.

    how: "wine" starts it from the shell, with stdout (a file object, a descriptor or None)
    as its standard output; "driver" has the driver start it as Windows' shell would, with
    show ("maximized", "minimized" or None) as its show command and, with no_stdout, no
    standard handles at all."""

    def __init__(self, session, path, how="wine", stdout=None, stderr=None, show=None,
                 no_stdout=False):
        self.session = session
        self.driver = session.driver
        self.path = path
        self.process = None  # the Unix process, when started from the shell
        self.pid = None  # the Windows process
        self.hwnd = None
        self.exit_code = None  # once the driver has seen the process end
        before = self._pids()
        if how == "wine":
            self.process = subprocess.Popen(
                session.wine_command(path), env=session.env, stdin=subprocess.DEVNULL,
                stdout=stdout, stderr=stderr, preexec_fn=_die_with_parent,
                start_new_session=True)
            session.processes.append(self.process)
        else:
            options = []
            if show:
                options.append("--" + show)
            if no_stdout:
                options.append("--no-stdout")
            self.pid = self.driver.ask("start", *options, windows_path(path))["pid"]
        try:
            if self.pid is None:
                self.pid = wait_for(lambda: self._new_pid(before),
                                    "the program's window to appear", START_DEADLINE)
            form = wait_for(self._full_form, "the window Form1 with its controls",
                            START_DEADLINE)
            self.hwnd = form["hwnd"]
            self.ids = {child["text"] if child["class"].lower() == "button" else None:
                        child["hwnd"] for child in form["children"]}
            if show is None:
                wait_for(self.settled, "the window Form1 active, where X has it")
        except BaseException:
            self.close()  # not left running for the cases that follow
            raise

    # --- finding things ---------------------------------------------------------------------

    def _pids(self):
        return {w["pid"] for w in self.driver.ask("windows")["windows"]}

    def _new_pid(self, before):
        self._alive()
        exe = os.path.basename(self.path).lower()
        found = {w["pid"] for w in self.driver.ask("windows")["windows"]
                 if w["exe"].lower() == exe and w["class"] != "#32770"} - before
        if len(found) > 1:
            raise AssertionError(f"more than one new process of {exe}: {found}")
        return found.pop() if found else None

    def _full_form(self):
        self._alive()
        form = self.driver.ask("form", self.pid)["form"]
        return form if form and len(form["children"]) == 7 and form["visible"] else None

    def form(self):
        """The main window: its rectangles, state, focus and children (see the driver)."""
        self._alive()
        form = self.driver.ask("form", self.pid)["form"]
        if form is None:
            raise AssertionError("the program has no main window")
        return form

    def control(self, caption):
        """A control's handle by its caption; the edit box for None."""
        try:
            return self.ids[caption]
        except KeyError:
            raise AssertionError(f"no control {caption!r} on the form") from None

    def child(self, caption):
        """A control as the driver reads it, by its caption (None: the edit box)."""
        hwnd = self.control(caption)
        for child in self.form()["children"]:
            if child["hwnd"] == hwnd:
                return child
        raise AssertionError(f"the control {caption!r} has gone")

    # --- reading back -----------------------------------------------------------------------

    def _alive(self):
        if self.process is not None:
            if self.process.poll() is not None:
                raise Ended(f"the program ended with code {self.process.returncode}")
        elif self.pid is not None:
            if self.exit_code is None:
                answer = self.driver.ask("wait", self.pid, 0)
                if answer["exited"]:
                    self.exit_code = answer["code"]
            if self.exit_code is not None:
                raise Ended(f"the program ended with code {self.exit_code}")

    def edit_text(self):
        self._alive()
        return self.driver.ask("text", self.control(None))["text"]

    def focused(self):
        """The caption of the control that has the focus ("" for the edit box, None for
        none of the form's controls)."""
        self._alive()
        focus = self.driver.ask("focus", self.hwnd)["focus"]
        for caption, hwnd in self.ids.items():
            if hwnd == focus:
                return "" if caption is None else caption
        return None

    def box(self):
        """The message box as the driver reads it, or None when none is up."""
        self._alive()
        return self.driver.ask("box", self.pid)["box"]

    def error_box(self):
        """The error box as (caption, text), or None when none is up."""
        box = self.box()
        return None if box is None else (box["caption"], box["text"])

    def x_active_window(self):
        """The X window that has the window manager's focus: (x, y, width, height)."""
        window = self.session.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        if not window:
            return None
        values = {}
        for line in self.session.run(["xwininfo", "-id", window]).stdout.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def _window_settled(self, hwnd, client):
        """True once hwnd is Windows' foreground window and the window manager's active X
        window is its client area, placed where Windows has it: keys then go to it and clicks
        aimed by Windows' coordinates land on what they aim at."""
        focus = self.driver.ask("focus", hwnd)
        return (focus["foreground"] == hwnd and focus["active"] == hwnd and
                self.x_active_window() == tuple(client))

    def settled(self):
        self._alive()
        form = self.form()
        return self.box() is None and self._window_settled(self.hwnd, form["client"])

    def _box_settled(self):
        box = self.box()
        return box is not None and self._window_settled(box["hwnd"], box["client"]) and box

    # --- acting -----------------------------------------------------------------------------

    def click_rect(self, rect):
        x, y, width, height = rect
        self.click_at(x + width // 2, y + height // 2)

    def click(self, caption):
        """A real click in the middle of a control, once the window is where X has it."""
        wait_for(self.settled, "the window Form1 active before a click")
        self.click_rect(self.child(caption)["screen"])

    def post_click(self, caption, times=1):
        """BM_CLICK posted to a button: the handler runs without the mouse, even when a box
        is up."""
        posted = self.driver.ask("click", self.control(caption), times)["posted"]
        if posted != times:
            raise AssertionError(f"posted {posted} clicks of {times}")

    def select_all_of_edit(self):
        """Selects all of the text of the edit box, which has the focus, with the keyboard.
        Wine's edit box has no Ctrl+A: End, then Shift+Home."""
        self.key("End", "shift+Home")

    def wait_error_box(self):
        """Waits until the error box is up and active; gives it as the driver reads it."""
        return wait_for(self._box_settled, "the error box, active")

    def wait_error_box_gone(self):
        wait_for(lambda: self.box() is None, "the error box to go")
        wait_for(self.settled, "the window Form1 active again after the error box")

    def dismiss_error_box(self):
        """Clicks the box's OK button; waits until the box has gone and the form is back."""
        box = self.wait_error_box()
        ok = [b for b in box["buttons"] if b["text"].replace("&", "") == "OK"]
        if len(ok) != 1:
            raise AssertionError(f"the box's buttons: {box['buttons']}")
        self.click_rect(ok[0]["screen"])
        self.wait_error_box_gone()

    def wait_exit(self, deadline=DEFAULT_DEADLINE):
        """Waits for the program to end; gives its exit code."""
        if self.process is not None:
            try:
                return self.process.wait(deadline)
            except subprocess.TimeoutExpired:
                raise Timeout(f"waited {deadline:g} s for the program to end") from None
        end = time.monotonic() + deadline
        while self.exit_code is None:
            answer = self.driver.ask("wait", self.pid, 100)
            if answer["exited"]:
                self.exit_code = answer["code"]
                break
            if time.monotonic() >= end:
                raise Timeout(f"waited {deadline:g} s for the program to end")
        return self.exit_code

    def close(self):
        if self.process is not None:
            _end(self.process)
        elif (self.pid is not None and self.exit_code is None and
              self.driver.process.poll() is None):
            if self.driver.ask("wait", self.pid, 0)["exited"]:
                return
            self.driver.ask("kill", self.pid)
