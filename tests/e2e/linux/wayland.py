"""The Linux program under a real Wayland compositor: Debian's weston, with its headless back
end, or nested in an X server (its X11 back end on Xvfb), where the mouse reaches it. The
window is read back through the accessibility bus, which works there too, and through the
requests that the program makes of the compositor (WAYLAND_DEBUG), since Wayland tells no
other client where a window is."""

import os
import re
import shutil
import subprocess
import time

from common.processes import die_with_parent, end_process, wait_exit
from common.waits import DEFAULT_DEADLINE, START_DEADLINE, wait_for
from common.xsession import XSession

SOCKET = "wayland-listes"


class WestonSession(XSession):
    """A session bus with the accessibility bus behind it, and weston on a socket of its
    own: headless, or nested in an X server of the session's (nested). The programs find
    weston as a desktop's session tells them: XDG_SESSION_TYPE=wayland and WAYLAND_DISPLAY,
    with no X display."""

    def __init__(self, nested=False, width=1280, height=800):
        super().__init__(width, height, window_manager=False)
        self.nested = nested

    def start(self):
        self.set_env(("PATH", "TZ", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"))
        if self.nested:
            self.start_x_server()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.spawn_for_line(
            lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                        f"--print-address={fd}"],
            "the bus address", "dbus.log")
        self.start_weston()
        # This process reads the window through the accessibility bus of this session.
        os.environ.update(self.env)
        self.program_env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        self.program_env.update(XDG_SESSION_TYPE="wayland", WAYLAND_DISPLAY=SOCKET)
        if "ASAN_OPTIONS" in self.program_env:
            # Qt's Wayland libraries keep no frame pointers: only the slow unwinder reaches
            # the frames that tests/lsan.supp names.
            self.program_env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"

    def start_weston(self):
        width, height = self.size
        config = os.path.join(self.home, "weston.ini")
        with open(config, "w") as file:
            # No panel: a window that fills the output is placed at its top-left corner.
            file.write("[shell]\npanel-position=none\n")
        backend = "x11-backend.so" if self.nested else "headless-backend.so"
        self.weston = self.spawn(
            ["weston", f"--backend={backend}", "--use-pixman", f"--socket={SOCKET}",
             f"--width={width}", f"--height={height}", "--idle-time=0", f"--config={config}"],
            stdout=self.log("weston.log"), stderr=subprocess.STDOUT)
        # Clients are served once weston runs its loop, after it has made the socket.
        wait_for(self._weston_ready, "weston's socket")

    def _weston_ready(self):
        if self.weston.poll() is not None:
            raise RuntimeError(f"weston ended with code {self.weston.returncode} at start")
        return os.path.exists(os.path.join(self.home, SOCKET))

    def screenshot(self, path):
        if not self.nested:
            raise RuntimeError("headless weston shows nothing")
        super().screenshot(path)

    def start_program(self, path, args, stdout, stderr_path, show, env=None):
        if show is not None:
            raise ValueError("the Linux program takes no show command")
        with open(stderr_path, "ab") as stderr:
            return WaylandProgram(self, path, args, stdout, stderr, env or {})


class Toplevel:
    """A window as the program asked the compositor for it: its title, app_id, parent (a
    Toplevel or None) and window geometry (x, y, width, height), the last that it set."""

    def __init__(self):
        self.title = self.app_id = self.parent = self.geometry = None


def toplevels(protocol):
    """The windows that a client's protocol log (WAYLAND_DEBUG=client) shows it making, in
    order; an object id that comes back after a window has gone is a new window."""
    made, by_id, surfaces = [], {}, {}
    request = re.compile(r"-> (\w+)@(\d+)\.(\w+)\((.*)\)$")
    for line in protocol.splitlines():
        found = request.search(line)
        if found is None:
            continue
        interface, number, name, args = found.groups()
        if interface == "xdg_surface" and name == "get_toplevel":
            toplevel = Toplevel()
            made.append(toplevel)
            by_id[re.search(r"xdg_toplevel@(\d+)", args).group(1)] = toplevel
            surfaces[number] = toplevel
        elif interface == "xdg_surface" and name == "set_window_geometry" and number in surfaces:
            surfaces[number].geometry = tuple(int(v) for v in args.split(","))
        elif interface == "xdg_toplevel" and number in by_id:
            toplevel = by_id[number]
            if name == "set_title":
                toplevel.title = args.strip('"')
            elif name == "set_app_id":
                toplevel.app_id = args.strip('"')
            elif name == "set_parent":
                parent = re.search(r"xdg_toplevel@(\d+)", args)
                toplevel.parent = by_id.get(parent.group(1)) if parent else None
            elif name == "destroy":
                del by_id[number]
    return made


class WaylandProgram:
    """The built program on weston, started afresh: its buttons pressed and its window read
    through the accessibility bus, and the windows that it asks weston for."""

    def __init__(self, session, path, args, stdout, stderr, env):
        import pyatspi  # only once the session's bus is in the environment

        self.pyatspi = pyatspi
        self.session = session
        self.stderr_path = stderr.name
        env = dict(session.program_env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   WAYLAND_DEBUG="client", **env)

        def prepare():
            die_with_parent()
            if stdout is None:
                os.close(1)

        self.process = session.spawn([path, *args], env=env, stdout=stdout, stderr=stderr,
                                     preexec_fn=prepare)
        end = time.monotonic() + START_DEADLINE
        try:
            self.app = wait_for(self._application, "the program on the accessibility bus",
                                max(end - time.monotonic(), 0.1))
            self.form = wait_for(self._form, "the program's window on the accessibility bus",
                                 max(end - time.monotonic(), 0.1))
            wait_for(lambda: self.window() and self.window().geometry,
                     "the program's window given its geometry", max(end - time.monotonic(), 0.1))
        except BaseException:
            end_process(self.process)
            raise

    def _alive(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with code {self.process.returncode}")

    def _application(self):
        self._alive()
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _form(self):
        windows = [child for child in self.app
                   if child is not None and child.getRoleName() != "alert"]
        return windows[0] if len(windows) == 1 else None

    def protocol(self):
        """What the program has sent and received of the protocol so far."""
        with open(self.stderr_path, errors="replace") as file:
            return file.read()

    def toplevels(self):
        return toplevels(self.protocol())

    def pointer(self):
        """Where the compositor last told the program the pointer is, on one of its
        surfaces, in whole pixels; None before it has."""
        places = re.findall(r"wl_pointer@\d+\.(?:motion\(\d+|enter\(\d+, wl_surface@\d+), "
                            r"(-?[\d.]+), (-?[\d.]+)\)", self.protocol())
        return tuple(round(float(v)) for v in places[-1]) if places else None

    def window(self, title=None):
        """The last window that the program made with this title (the form's by default)."""
        title = title or self.form.name
        made = [toplevel for toplevel in self.toplevels() if toplevel.title == title]
        return made[-1] if made else None

    def control(self, caption):
        role = "text" if caption is None else "push button"
        for child in self.form:
            if child.getRoleName() == role and (caption is None or child.name == caption):
                return child
        raise AssertionError(f"no {role} {caption!r} on the form")

    def press(self, accessible):
        """Presses a button through the accessibility bus, as a screen reader's user does."""
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))

    def edit_text(self):
        self._alive()
        return self.control(None).queryText().getText(0, -1)

    def alert(self):
        self._alive()
        for child in self.app:
            if child is not None and child.getRoleName() == "alert":
                return child
        return None

    def find(self, parent, role, name):
        """The first accessible under parent, at any depth, of this role and name."""
        for child in parent:
            if child.getRoleName() == role and child.name == name:
                return child
            found = self.find(child, role, name)
            if found is not None:
                return found
        return None

    def wait_exit(self, deadline=DEFAULT_DEADLINE):
        return wait_exit(self.process, deadline)

    def close(self):
        end_process(self.process)


def without_wayland_plugin(program, folder):
    """A copy of program in folder that finds Qt's X11 platform plugin alone (through a
    qt.conf beside it), as on a system without qt6-wayland; gives its path."""
    platforms = os.path.join(folder, "plugins", "platforms")
    os.makedirs(platforms)
    system = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True,
                            text=True, check=True).stdout.strip()
    os.symlink(os.path.join(system, "platforms", "libqxcb.so"),
               os.path.join(platforms, "libqxcb.so"))
    with open(os.path.join(folder, "qt.conf"), "w") as file:
        file.write("[Paths]\nPrefix = .\nPlugins = plugins\n")
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    return copy
