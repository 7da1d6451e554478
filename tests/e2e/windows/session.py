"""The Windows program under Wine, in a real X session, driven as a person would drive it.

WineSession starts, for the whole run, the X session (Xvfb and openbox) and
listes_driver.exe (driver.cpp) in the build's Wine prefix, which reads windows back through
the Win32 API. WineProgram starts the program under Wine, clicks and types with xdotool, and
reads its window back through the driver.
"""

import json
import os
import subprocess
import tempfile

from common.layout import LAYOUT
from common.processes import end_process, wait_exit
from common.program import CAPTION
from common.suite import check, equal
from common.waits import (DEFAULT_DEADLINE, START_DEADLINE, Ended, read_until,
                          wait_for)
from common.xsession import XProgram, XSession

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")


def windows_path(path):
    """The path under which Wine's programs see a file of this machine (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Driver:
    """listes_driver.exe in serve mode: one command a line, one JSON answer a line."""

    def __init__(self, session, path):
        self.process = session.spawn(
            session.wine_command(path, "serve"), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=session.log("driver.log"))
        self._pending = b""
        try:
            wait_for(lambda: self.ask("dpi", deadline=START_DEADLINE), "the driver to answer",
                     START_DEADLINE)
        except BaseException:
            end_process(self.process)
            raise

    def ask(self, *fields, deadline=DEFAULT_DEADLINE):
        """Sends one command; gives its answer, a dict. A command that the driver refuses
        raises RuntimeError with the driver's reason."""
        if self.process.poll() is not None:
            raise Ended(f"the driver ended with code {self.process.returncode}")
        line = "\t".join(str(field) for field in fields) + "\n"
        self.process.stdin.write(line.encode())
        self.process.stdin.flush()
        self._pending = read_until(self.process.stdout.fileno(), lambda data: b"\n" in data,
                                   f"the driver's answer to {fields!r}", deadline,
                                   self._pending)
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
        end_process(self.process)


class WineSession(XSession):
    """An X server and a window manager for the run, the build's Wine prefix, the driver.

    dpi: the screen's density for this run (LogPixels in the prefix's registry, which Wine
    reads when its server starts); the prefix is set back to 96 when the session closes."""

    def __init__(self, prefix, driver, dpi=96, width=1280, height=800):
        super().__init__(width, height)
        self.prefix = prefix
        self.driver_path = driver
        self.dpi = dpi
        self.driver = None

    def start(self):
        self.set_env(("PATH", "TZ"))
        if self.dpi != 96:
            self.set_dpi(self.dpi)
        self.start_x_server()
        self.start_window_manager()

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

    def start_program(self, path, args, stdout, stderr_path, show):
        """From the shell under Wine, with stdout as its standard output; or, with no standard
        output (stdout None) or a show command, by the driver as Windows' shell starts a
        program."""
        if stdout is None or show is not None:
            return WineProgram(self, path, args, show=show, stdout=stdout, how="driver")
        with open(stderr_path, "ab") as stderr:
            return WineProgram(self, path, args, stdout=stdout, stderr=stderr)

    def _prefix_command(self, *args, deadline=60):
        """Runs wine-run with args on the prefix's server outside the session: what it starts
        (the server, Wine's services) is the fixture's, not ended with the session."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        command = self.wine_command(*args)
        # A file, not a pipe: what the command leaves running (the server) keeps it open.
        with tempfile.TemporaryFile() as errors:
            result = subprocess.run(command, env=env, timeout=deadline, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=errors)
            if result.returncode != 0:
                errors.seek(0)
                raise RuntimeError(f"{' '.join(command)} ended with code {result.returncode}: "
                                   f"{errors.read().decode(errors='replace').strip()}")

    def restart_server(self):
        """Restarts the prefix's server, left running for good with Wine's services, as the
        fixture left it."""
        self._prefix_command("--exec", "wineserver", "-k")
        self._prefix_command("--exec", "wineserver", "-w", deadline=30)
        self._prefix_command("--exec", "wineserver", "-p")
        self._prefix_command("wineboot")

    def set_dpi(self, dpi):
        """Sets the prefix's screen density and restarts its server, which reads it at start."""
        self._prefix_command("reg", "add", r"HKCU\Control Panel\Desktop",
                             "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        self.restart_server()

    def colour(self, rect):
        """The mean red, green and blue of a rectangle of the screen, each 0 to 1."""
        x, y, width, height = rect
        shot = subprocess.run(["import", "-window", "root", "png:-"], env=self.env,
                              capture_output=True, check=True, timeout=DEFAULT_DEADLINE).stdout
        out = subprocess.run(
            ["convert", "png:-", "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-format",
             "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]", "info:"],
            input=shot, capture_output=True, check=True, timeout=DEFAULT_DEADLINE).stdout
        return tuple(float(value) for value in out.split())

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


class WineProgram(XProgram):
    """The Windows program, started afresh under Wine in a session, seen as a person sees it.

    how: "wine" starts it from the shell, with stdout (a file object or a descriptor) as its
    standard output; "driver" has the driver start it as Windows' shell would, with show
    ("maximized", "minimized" or None) as its show command and stdout None (no standard
    handles at all) or a file object (the file of that name)."""

    def __init__(self, session, path, args=(), how="wine", stdout=None, stderr=None,
                 show=None):
        self.session = session
        self.driver = session.driver
        self.path = path
        self.process = None  # the Unix process, when started from the shell
        self.pid = None  # the Windows process
        self.hwnd = None
        self.exit_code = None  # once the driver has seen the process end
        self.stderr_path = getattr(stderr, "name", None)
        before = self._pids()
        if how == "wine":
            self.process = session.spawn(session.wine_command(path, *args), stdout=stdout,
                                         stderr=stderr)
        else:
            options = []
            if show:
                options.append("--" + show)
            if stdout is None:
                options.append("--no-stdout")
            elif hasattr(stdout, "name"):
                options += ["--stdout", windows_path(stdout.name)]
            else:
                raise ValueError("the driver hands the program a file by its name only")
            self.pid = self.driver.ask("start", *options, windows_path(path), *args)["pid"]
        try:
            if self.pid is None:
                self.pid = wait_for(lambda: self._new_pid(before),
                                    "the program's window to appear", START_DEADLINE)
            form = wait_for(self._full_form, "the program's window with all its controls",
                            START_DEADLINE)
            self.hwnd = form["hwnd"]
            self.ids = {child["text"] if child["class"].lower() == "button" else None:
                        child["hwnd"] for child in form["children"]}
            if show is None:
                wait_for(self.settled, "the program's window active, where X has it")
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
        return (form if form and len(form["children"]) == len(LAYOUT.controls) and
                form["visible"] else None)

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

    def control_rect(self, caption):
        return tuple(self.child(caption)["screen"])

    # --- reading back -----------------------------------------------------------------------

    def _alive(self):
        if self.process is not None:
            if self.process.poll() is not None:
                raise self.ended(self.process.returncode)
        elif self.pid is not None:
            if self.exit_code is None:
                answer = self.driver.ask("wait", self.pid, 0)
                if answer["exited"]:
                    self.exit_code = answer["code"]
            if self.exit_code is not None:
                raise self.ended(self.exit_code)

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

    def check_error_box(self, message, caption=CAPTION):
        """The error box that is up: the system's, owned by the form, which it disables, with
        caption and message, one button, OK, and the stop sign (red) for its icon."""
        box = super().check_error_box(message, caption)
        equal(box["owner"], self.hwnd, "the box's owner")
        equal(box["owner_enabled"], False, "the form enabled while the box is up")
        equal([b["text"].replace("&", "") for b in box["buttons"]], ["OK"], "the box's buttons")
        check(box["icon"], "the box shows no icon (control 0x14, or Wine's 0x440)")
        red, green, blue = self.session.colour(box["icon_rect"])
        check(red - max(green, blue) > 0.15,
              f"the box's icon is not the red stop sign: mean red, green, blue "
              f"{red:.2f}, {green:.2f}, {blue:.2f}")
        return box

    def box_still_up(self, box):
        equal(self.box()["hwnd"], box["hwnd"], "the box after a click behind it and a key")
        equal(self.form()["enabled"], False, "the form while the box is up")

    def x_active_window(self):
        """The X window that has the window manager's focus: (x, y, width, height)."""
        window = self.session.active_window()
        return self.session.geometry(window) if window else None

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
        wait_for(self.settled, "the program's window active before a click")
        super().click(caption)

    def click_repeatedly(self, caption, times):
        """BM_CLICK posted to a button times times: the handler runs without the mouse, even
        when a box is up."""
        posted = self.driver.ask("click", self.control(caption), times)["posted"]
        if posted != times:
            raise AssertionError(f"posted {posted} clicks of {times}")

    def select_all_of_edit(self):
        """Selects all of the text of the edit box, which has the focus, with the keyboard.
        Wine's edit box has no Ctrl+A: End, then Shift+Home."""
        self.key("End", "shift+Home")

    def wait_error_box(self):
        """Waits until the error box is up and active; gives its caption and text."""
        box = wait_for(self._box_settled, "the error box, active")
        return (box["caption"], box["text"])

    def wait_error_box_gone(self, what="the error box to go"):
        """Waits until the box has gone and the form is back, enabled and active."""
        wait_for(lambda: self.box() is None, what)
        wait_for(self.settled, "the program's window active again after the error box")
        equal(self.form()["enabled"], True, "the form enabled once the box has gone")

    def dismiss_error_box(self):
        """Clicks the box's OK button; waits until the box has gone and the form is back."""
        wait_for(self._box_settled, "the error box, active")
        box = self.box()
        ok = [b for b in box["buttons"] if b["text"].replace("&", "") == "OK"]
        if len(ok) != 1:
            raise AssertionError(f"the box's buttons: {box['buttons']}")
        self.click_rect(ok[0]["screen"])
        self.wait_error_box_gone()

    def memory(self):
        """What the program's process holds in memory, for the storm's report."""
        return f"working set {self.driver.ask('memory', self.pid)['working_set'] // 1024} KiB"

    def wait_exit(self, deadline=DEFAULT_DEADLINE):
        """Waits for the program to end; gives its exit code."""
        if self.process is not None:
            return wait_exit(self.process, deadline)
        def ended():
            answer = self.driver.ask("wait", self.pid, 100)  # waits 100 ms at most
            return answer if answer["exited"] else None

        if self.exit_code is None:
            self.exit_code = wait_for(ended, "the program to end", deadline)["code"]
        return self.exit_code

    def close(self):
        if self.process is not None:
            end_process(self.process)
        elif (self.pid is not None and self.exit_code is None and
              self.driver.process.poll() is None):
            if self.driver.ask("wait", self.pid, 0)["exited"]:
                return
            self.driver.ask("kill", self.pid)
