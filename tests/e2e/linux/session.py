"""The Linux program in a real X session, driven as a person would drive it.

AtspiSession starts, for the whole run, the X session (Xvfb and openbox) and a private D-Bus
session bus with the accessibility bus behind it. LinuxProgram starts the built program in
it, clicks and types with xdotool, and reads the window back through the accessibility
interface.
"""

import os
import time

from common.processes import die_with_parent, end_process, wait_exit
from common.waits import DEFAULT_DEADLINE, START_DEADLINE, wait_for
from common.xsession import XProgram, XSession


class AtspiSession(XSession):
    """An X server, a session bus and a window manager, started once for a run. program_env:
    what the programs get on top of the session's environment; scale: the toolkit's scale that
    it sets, by which the accessibility interface's places are the screen's divided."""

    def __init__(self, width=1280, height=800, program_env=None, scale=1):
        super().__init__(width, height)
        self.program_env = dict(program_env or {})
        self.scale = scale

    def start(self):
        # Only what the programs need, and a sanitized build's settings.
        self.set_env(("PATH", "TZ", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"))
        self.start_x_server()

        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.spawn_for_line(
            lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                        f"--print-address={fd}"],
            "the bus address", "dbus.log")

        self.start_window_manager()

        # This process reads the window through the accessibility bus of this session.
        os.environ.update(self.env)

    def start_program(self, path, args, stdout, stderr_path, show):
        if show is not None:
            raise ValueError("the Linux program takes no show command")
        with open(stderr_path, "ab") as stderr:
            return LinuxProgram(self, path, args, stdout, stderr)


class LinuxProgram(XProgram):
    """The built program, started afresh in a session, seen as a person sees it. The harness
    finds its window by the process alone: its title and names are for the cases to check."""

    def __init__(self, session, path, args, stdout, stderr):
        import pyatspi  # only once the session's bus is in the environment

        self.pyatspi = pyatspi
        self.session = session
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **session.program_env)

        def prepare():
            die_with_parent()
            if stdout is None:
                os.close(1)  # no standard output at all

        self.stderr_path = stderr.name
        self.process = session.spawn([path, *args], env=env, stdout=stdout, stderr=stderr,
                                     preexec_fn=prepare)
        # Each step of the start has what is left of one deadline for all of them.
        end = time.monotonic() + START_DEADLINE

        def left():
            return max(end - time.monotonic(), 0.1)

        try:
            self.app = wait_for(self._application, "the program on the accessibility bus",
                                left())
            self.form = wait_for(self._form, "the program's one top-level window on the "
                                 "accessibility bus", left())
            self.window = wait_for(self._x_window,
                                   "the program's one window mapped by the window manager",
                                   left())
            wait_for(lambda: self._settled(self.window, self.form), "the program's window "
                     "active", left())
        except BaseException:
            end_process(self.process)  # not left running for the cases that follow
            raise

    # --- finding things -------------------------------------------------------------------

    def _application(self):
        self._alive()
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _form(self):
        """The application's one window that is no error box, whatever its name."""
        windows = [child for child in self.app
                   if child is not None and child.getRoleName() != "alert"]
        return windows[0] if len(windows) == 1 else None

    @staticmethod
    def _child(parent, role, name=None):
        for child in parent:
            if child is not None and child.getRoleName() == role and (
                    name is None or child.name == name):
                return child
        return None

    def _x_window(self):
        ids = self.session.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
            check=False).stdout.split()
        return ids[0] if len(ids) == 1 and self.session.frame_extents(ids[0]) else None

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

    def extents(self, accessible):
        """An accessible's place on the screen, in the screen's pixels."""
        box = accessible.queryComponent().getExtents(0)  # 0: screen coordinates
        return tuple(round(value * self.session.scale)
                     for value in (box.x, box.y, box.width, box.height))

    def control_rect(self, caption):
        return self.extents(self.control(caption))

    def place(self, accessible):
        """Left, top, width and height in the form's client area."""
        fx, fy, _, _ = self.extents(self.form)
        x, y, w, h = self.extents(accessible)
        return (x - fx, y - fy, w, h)

    def _alive(self):
        if self.process.poll() is not None:
            raise self.ended(self.process.returncode)

    def edit_text(self):
        self._alive()
        return self.control(None).queryText().getText(0, -1)

    def focused(self):
        """The caption of the control that has the keyboard focus ("" for the edit box)."""
        self._alive()
        for child in self.form:
            if child.getState().contains(self.pyatspi.STATE_FOCUSED):
                return "" if child.getRoleName() == "text" else child.name
        return None

    def title(self):
        return self.session.run(["xdotool", "getwindowname", self.window]).stdout.strip()

    def icon_size(self):
        """Width and height of the first icon that the window offers the window manager."""
        out = self.session.run(
            ["xprop", "-notype", "-id", self.window, "32c", "_NET_WM_ICON"]).stdout
        values = out.partition("=")[2].replace(",", " ").split()
        return tuple(int(v) for v in values[:2]) if len(values) >= 2 else None

    def frame(self):
        """The frame's place and outer size on screen: (x, y, width, height)."""
        x, y, width, height = self.session.geometry(self.window)
        left, right, top, bottom = self.session.frame_extents(self.window)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def _settled(self, window, accessible):
        """True once window is the window manager's active one and the program places
        accessible, the window's content, where the X server has it: keys then go to it and
        clicks aimed by the accessible's place land on what they aim at."""
        self._alive()
        if self.session.active_window() != window:
            return False
        # A scaled place is the screen's to within the rounding of each.
        seen, placed = self.extents(accessible)[:2], self.session.geometry(window)[:2]
        slack = 0 if self.session.scale == 1 else 1
        return all(abs(a - b) <= slack for a, b in zip(seen, placed))

    def _box_settled(self):
        box = self._child(self.app, "alert")
        if box is None:
            return False
        active = self.session.active_window()
        return active not in ("", self.window) and self._settled(active, box)

    def box(self):
        """The error box, its caption, text and place on the screen; None when none is up."""
        self._alive()
        box = self._child(self.app, "alert")
        if box is None:
            return None
        label = self._child(box, "label")
        return {"caption": box.name, "text": label.name if label is not None else None,
                "rect": self.extents(box)}

    # --- acting ---------------------------------------------------------------------------

    def wait_error_box(self):
        """Waits until the error box is up and active; gives its caption and text."""
        wait_for(self._box_settled, "the error box, active")
        return self.error_box()

    def wait_error_box_gone(self, what="the error box to go"):
        """Waits until the error box has gone and the window is active again."""
        wait_for(lambda: self.error_box() is None, what)
        wait_for(lambda: self._settled(self.window, self.form),
                 "the program's window active again after the error box")

    def alert(self):
        """The error box's accessible (an alert among the program's windows), or None."""
        return self._child(self.app, "alert")

    def dismiss_error_box(self):
        box = self.alert()
        ok = wait_for(lambda: self.find(box, "push button", "OK"), "the OK button")
        x, y, w, h = self.extents(ok)
        self.click_at(x + w // 2, y + h // 2)
        self.wait_error_box_gone()

    def context_menu(self, caption):
        """Opens a control's context menu with the mouse's right button; gives the names of
        its items, without their shortcuts, and closes it. The toolkit lists no popup among
        the program's windows: the menu is the one whose showing the bus announces."""
        from gi.repository import GLib

        menus = []

        def shown(event):
            if event.source is not None and event.source.getRoleName() == "popup menu":
                menus.append(event.source)

        def announced():
            while GLib.MainContext.default().iteration(False):
                pass
            return menus

        events = "object:state-changed:showing"
        self.pyatspi.Registry.registerEventListener(shown, events)
        try:
            x, y, width, height = self.control_rect(caption)
            self.session.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                              "click", "3"])
            menu = wait_for(announced, "the context menu shown")[-1]
            items = [item.name.split("\t")[0] for item in menu
                     if item.getRoleName() == "menu item"]
        finally:
            self.pyatspi.Registry.deregisterEventListener(shown, events)
        self.key("Escape")
        return items

    def find(self, parent, role, name):
        """The first accessible under parent, at any depth, of this role and name."""
        for child in parent:
            if child.getRoleName() == role and child.name == name:
                return child
            found = self.find(child, role, name)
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
        return wait_exit(self.process, deadline)

    def close(self):
        end_process(self.process)

