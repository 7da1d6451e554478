"""The program driver: the page opened afresh in a tab of its own, in the session's window or an
emulated viewport (a phone, a zoomed browser), driven as a person would drive it. It clicks,
taps and types with the DevTools protocol's input events (the browser's real input path), and
reads the page back from the DOM, and from frames that run in processes of their own through
sessions of their own."""

import json

from common.layout import LAYOUT
from common.program import CAPTION, Program
from common.suite import check, equal
from common.waits import START_DEADLINE, wait_equal, wait_for


# A key by its xdotool name, as the shared cases give it: (key, code, Windows key code, text).
KEYS = {
    "Tab": ("Tab", "Tab", 9, None),
    "Return": ("Enter", "Enter", 13, "\r"),
    "KP_Enter": ("Enter", "NumpadEnter", 13, "\r"),
    "space": (" ", "Space", 32, " "),
    "Escape": ("Escape", "Escape", 27, None),
    "BackSpace": ("Backspace", "Backspace", 8, None),
    "End": ("End", "End", 35, None),
    "Home": ("Home", "Home", 36, None),
    "Up": ("ArrowUp", "ArrowUp", 38, None),
    "Down": ("ArrowDown", "ArrowDown", 40, None),
    "Prior": ("PageUp", "PageUp", 33, None),
    "Next": ("PageDown", "PageDown", 34, None),
    "Left": ("ArrowLeft", "ArrowLeft", 37, None),
    "Right": ("ArrowRight", "ArrowRight", 39, None),
    "F6": ("F6", "F6", 117, None),
}
# Modifier keys by their xdotool name: (key, code, Windows key code, the protocol's bit).
MODIFIERS = {
    "alt": ("Alt", "AltLeft", 18, 1),
    "ctrl": ("Control", "ControlLeft", 17, 2),
    "shift": ("Shift", "ShiftLeft", 16, 8),
}


def character_key(char):
    """A character typed: (key, code, Windows key code, text, shift held)."""
    if char.isascii() and char.isalpha():
        return char, "Key" + char.upper(), ord(char.upper()), char, char.isupper()
    if char.isascii() and char.isdigit():
        return char, "Digit" + char, ord(char), char, False
    if char == " ":
        return " ", "Space", 32, " ", False
    return char, "", 0, char, False


# What the page holds, read in one go. Controls are found as a person finds them: the buttons
# by their caption, the edit box as the form's one text field.
PAGE_SCRIPT = r"""
(() => {
    const form = document.getElementById(FORM);
    const client = form && form.querySelector(".client");
    const controls = client ? [...client.children] : [];
    const nameOf = (element) => element.tagName === "INPUT" ? "" : element.textContent;
    const box = document.getElementById("ErrorBox");
    const active = document.activeElement;
    const rect = (element) => {
        const r = element.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
    };
    return {
        ready: !!form && active === document.getElementById(FIRST),
        focused: controls.includes(active) ? nameOf(active) : null,
        edit: client ? client.querySelector("input").value : null,
        box: box && box.open ? {
            caption: box.querySelector(".caption")?.textContent ?? null,
            text: box.querySelector(".message")?.textContent ?? null,
            modal: box.matches(":modal"),
            icon: box.querySelector("svg.stop") && rect(box.querySelector("svg.stop")),
            buttons: [...box.querySelectorAll("button")].map((b) => b.textContent),
            focused: box.contains(active) && active !== box ? active.textContent : null,
            ok: rect([...box.querySelectorAll("button")].find(
                (b) => b.textContent === "OK") || box),
            rect: rect(box),
        } : null,
        controls: controls.map((element) => [nameOf(element), rect(element)]),
    };
})()
"""


# The form and the first control of the tab order, where the focus is at start, by their
# names in the .ui.
PAGE_SCRIPT = PAGE_SCRIPT.replace("FORM", json.dumps(LAYOUT.form_name)).replace(
    "FIRST", json.dumps(LAYOUT.controls[0].name))


class WebProgram(Program):
    """The program's page, opened afresh in a tab of its own and seen as a person sees it.
    What it writes to its standard output arrives as console.log calls; what it writes to its
    standard error, and errors of the page, go to stderr_path."""

    def __init__(self, session, url, stderr_path=None, viewport=None, ready=True):
        """Opens url in a tab of its own. viewport: the protocol's device metrics (width,
        height, deviceScaleFactor, mobile) and touch (true: a touch screen), else a desktop
        window of the session's size. ready: wait until the page is ready (the form there and
        the focus on its first control), or not (false)."""
        self.session = session
        self.url = url
        self.stderr_path = stderr_path
        self.logged = []  # the text of each console.log call, in order
        self.errors = []  # the text of each console.error call, in order
        self.tab = session.open_tab()
        session.current = self.tab
        self.tab.devtools.listeners[self.tab.session] = self._event
        try:
            self.tab.send("Inspector.enable")
            self.tab.send("Runtime.enable")
            self.tab.send("Page.enable")
            # The tab has the focus as a window of its own would: focus and blur behave.
            self.tab.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
            self.tab.attach_frames()
            width, height = session.size
            metrics = {"width": width, "height": height, "deviceScaleFactor": 1,
                       "mobile": False, **(viewport or {})}
            touch = metrics.pop("touch", False)
            self.tab.send("Emulation.setDeviceMetricsOverride", metrics)
            if touch:
                self.tab.send("Emulation.setTouchEmulationEnabled",
                              {"enabled": True, "maxTouchPoints": 1})
            self.tab.navigate(url)
            if ready:
                self.wait_ready()
        except BaseException:
            self.close()
            raise

    def wait_ready(self, deadline=START_DEADLINE):
        wait_for(lambda: self.state()["ready"],
                 f"the page ready: #{LAYOUT.form_name} there and the focus on "
                 f"{LAYOUT.controls[0].name}", deadline)

    def _event(self, method, params):
        self.tab.event(method, params)
        if method == "Runtime.consoleAPICalled":
            args = params.get("args", [])
            text = str(args[0].get("value", args[0].get("description", ""))) if args else ""
            if params.get("type") == "log":
                self.logged.append(text)
            else:
                if params.get("type") == "error":
                    self.errors.append(text)
                self._to_stderr(f"console.{params.get('type')}: {text}")
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text")
            self._to_stderr(f"uncaught: {text}")

    def _to_stderr(self, line):
        if self.stderr_path is not None:
            with open(self.stderr_path, "a", encoding="utf-8") as stderr:
                stderr.write(line + "\n")

    # --- reading back ---------------------------------------------------------------------

    def evaluate(self, expression, await_promise=False):
        return self.tab.evaluate(expression, await_promise)

    def frame_evaluate(self, expression):
        """The value of a JavaScript expression in the page's one frame of another process
        (see Tab.attach_frames), once it is there."""
        self.tab.devtools.pump()
        frame = wait_for(lambda: self.tab.devtools.pump() or self.tab.frames[-1:],
                         "a frame of another process")[0]
        return self.tab.evaluate(expression, frame=frame)

    def accessibility_tree(self):
        """What the browser tells a screen reader of the page: (role, name, description) of
        each node of its accessibility tree that is not ignored, in the tree's order."""
        self.tab.send("Accessibility.enable")
        nodes = self.tab.send("Accessibility.getFullAXTree")["nodes"]
        return [(node.get("role", {}).get("value"), node.get("name", {}).get("value"),
                 node.get("description", {}).get("value")) for node in nodes
                if not node.get("ignored")]

    def state(self):
        """The form, the focus, the edit box and the error box, read in one go."""
        return self.evaluate(PAGE_SCRIPT)

    def edit_text(self):
        return self.state()["edit"]

    def focused(self):
        """The caption of the form's control that has the focus ("" for the edit box, None
        for anything else)."""
        return self.state()["focused"]

    def box(self):
        """The error box as the page holds it (see PAGE_SCRIPT), or None when it is closed."""
        return self.state()["box"]

    def check_error_box(self, message, caption=CAPTION):
        """The error box that is up: modal, with caption and message, the stop icon shown
        inside it and one button, OK, which has the focus."""
        box = super().check_error_box(message, caption)
        equal(box["modal"], True, "the box modal (opened with showModal)")
        equal(box["buttons"], ["OK"], "the box's buttons")
        inside(box["icon"], box["rect"], "the box's stop icon")
        equal(box["focused"], "OK", "the box's button that has the focus")
        return box

    def console(self):
        """The text of each console.log call so far, in order."""
        self.tab.devtools.pump()
        return list(self.logged)

    def console_errors(self):
        """The text of each console.error call so far, in order."""
        self.tab.devtools.pump()
        return list(self.errors)

    def pane(self):
        """The standard output's pane: its title, its text as shown, and the line that says
        the program has ended (None while it runs)."""
        return self.evaluate("""(() => {
            const pane = document.getElementById("sortie");
            const end = pane.querySelector(".fin");
            return {shown: !pane.hidden, title: pane.querySelector("h2").textContent,
                    text: pane.querySelector("pre").textContent,
                    end: end.hidden ? null : end.querySelector("span").textContent};
        })()""")

    def close_form(self):
        """Clicks the close box of the form's caption bar."""
        self.click_rect(self.evaluate(
            "(() => { const r = document.querySelector('#%s .close').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()" % LAYOUT.form_name))

    def restart(self):
        """Clicks the button that starts the program again; waits until it is ready."""
        self.click_rect(self.evaluate(
            "(() => { const r = document.querySelector('#sortie .fin button')"
            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()"))
        self.wait_ready()

    def tap_rect(self, rect):
        """A tap of a finger in the middle of rect, on a touch screen."""
        x, y, width, height = rect
        point = {"x": x + width / 2, "y": y + height / 2}
        self.tab.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        self.tab.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def control_rect(self, caption):
        """A control's place in the page, by caption (None: the edit box)."""
        name = "" if caption is None else caption
        for control, rect in self.state()["controls"]:
            if control == name:
                return rect
        raise AssertionError(f"no control {caption!r} on the form")

    # --- acting ---------------------------------------------------------------------------

    def _mouse(self, kind, x, y, **extra):
        self.tab.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, **extra})

    def move_mouse(self, x, y):
        self._mouse("mouseMoved", x, y)

    def press_mouse(self, x, y):
        """Presses the left mouse button at a point of the page, and holds it down."""
        self._mouse("mousePressed", x, y, button="left", buttons=1, clickCount=1)

    def release_mouse(self, x, y):
        """Lets the left mouse button go at a point of the page."""
        self._mouse("mouseReleased", x, y, button="left", buttons=0, clickCount=1)

    def click_at(self, x, y):
        self.press_mouse(x, y)
        self.release_mouse(x, y)

    def click_rect(self, rect):
        x, y, width, height = rect
        self.click_at(x + width / 2, y + height / 2)

    def click(self, caption):
        """A click in the middle of a control (None: the edit box)."""
        self.click_rect(self.control_rect(caption))

    def _key_event(self, kind, key, code, virtual, text=None, modifiers=0):
        params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": virtual,
                  "nativeVirtualKeyCode": virtual, "modifiers": modifiers}
        if text is not None and kind == "keyDown":
            params["text"] = params["unmodifiedText"] = text
        self.tab.send("Input.dispatchKeyEvent", params)

    def _press(self, held, key, code, virtual, text):
        """Presses and releases a key with the modifiers held (names of MODIFIERS)."""
        modifiers = 0
        for name in held:
            modifier = MODIFIERS[name]
            modifiers |= modifier[3]
            self._key_event("rawKeyDown", *modifier[:3], modifiers=modifiers)
        # A key with a modifier other than Shift makes no text: it is a shortcut.
        if modifiers & ~MODIFIERS["shift"][3]:
            text = None
        self._key_event("keyDown" if text else "rawKeyDown", key, code, virtual, text,
                        modifiers)
        self._key_event("keyUp", key, code, virtual, modifiers=modifiers)
        for name in reversed(held):
            modifier = MODIFIERS[name]
            modifiers &= ~modifier[3]
            self._key_event("keyUp", *modifier[:3], modifiers=modifiers)

    def key(self, *keys):
        """Presses keys named as xdotool names them: "Tab", "shift+Tab", "ctrl+a"..."""
        for combination in keys:
            *held, name = combination.split("+")
            if name in KEYS:
                self._press(held, *KEYS[name])
            elif len(name) == 1:
                key, code, virtual, text, shift = character_key(name)
                self._press(held + (["shift"] if shift else []), key, code, virtual, text)
            else:
                raise ValueError(f"no such key: {combination}")

    def type(self, text):
        for char in text:
            key, code, virtual, typed, shift = character_key(char)
            self._press(["shift"] if shift else [], key, code, virtual, typed)

    def wait_error_box(self):
        """Waits until the error box is up; gives its caption and text."""
        wait_for(self.box, "the error box")
        return self.error_box()

    def wait_error_box_gone(self, what="the error box to go"):
        """Waits until the box has closed and the focus is back on the form, where keys and
        clicks go from then on."""
        wait_for(lambda: self.box() is None, what)
        wait_for(lambda: self.focused() is not None,
                 "the focus back on the form after the error box")

    def dismiss_error_box(self):
        """Clicks the box's OK button; waits until the box has gone."""
        box = wait_for(self.box, "the error box")
        self.click_rect(box["ok"])
        self.wait_error_box_gone()

    def leave(self):
        """Navigates the tab away from the page, to about:blank; waits until it is there."""
        self.tab.navigate("about:blank")
        wait_equal(lambda: self.evaluate("location.href"), "about:blank",
                   "the tab at about:blank")

    def screenshot(self, path, clip=None):
        self.tab.screenshot(path, clip)

    def memory(self):
        """What the page's JavaScript heap uses, for the storm's report."""
        used = self.tab.send("Runtime.getHeapUsage")["usedSize"]
        return f"JavaScript heap {used // 1024} KiB"

    def close(self):
        if self.session.current is self.tab:
            self.session.current = None
        self.tab.close()


def inside(inner, outer, what):
    """Checks that the rectangle inner (x, y, width, height) is shown, not empty, and lies
    inside outer, to half a pixel."""
    check(inner is not None and inner[2] > 0 and inner[3] > 0, f"{what} is not shown: {inner}")
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    check(x >= left - 0.5 and y >= top - 0.5 and x + width <= left + outer_width + 0.5 and
          y + height <= top + outer_height + 0.5, f"{what} {inner} is not inside {outer}")
