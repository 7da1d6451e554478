"""The web page of the program in headless Chromium, driven as a person would drive it.

WebSession starts, for the whole run, an HTTP server of its own on 127.0.0.1 that serves the
page's folder (a case may have it answer some files otherwise: a status, other bytes, a wait),
and one headless Chromium, talked to over the DevTools protocol; it needs no X session.
WebProgram opens the page in a tab of its own, in the session's window or an emulated viewport
(a phone, a zoomed browser), clicks, taps and types with the protocol's input events (the
browser's real input path), and reads the page back from the DOM, and from frames that run in
processes of their own through sessions of their own. Every process that Chromium starts has
the session's folder as its home, and is ended when the session closes, whatever happened in
between.
"""

import base64
import functools
import http.server
import json
import os
import select
import subprocess
import threading
import time

import websocket

from common.layout import LAYOUT
from common.processes import Session
from common.program import CAPTION, Program
from common.suite import check, equal
from common.waits import (DEFAULT_DEADLINE, START_DEADLINE, Ended, Timeout, wait_equal,
                          wait_for)

CHROMIUM = "/usr/bin/chromium"
PAGE = "listes.html"  # the page in a built page folder


class ProtocolError(RuntimeError):
    """Chromium refused a command."""


class DevTools:
    """One connection to Chromium's DevTools endpoint. Commands go out with an id and wait for
    the reply with that id; events are handed, as they come in, to the listener of the tab
    (protocol session) that they belong to."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=DEFAULT_DEADLINE,
                                                  suppress_origin=True)
        self.last_id = 0
        self.replies = {}
        self.listeners = {}

    def send(self, method, params=None, session=None, deadline=DEFAULT_DEADLINE, gone=None):
        """Sends one command; gives its result. gone, if given, says why no reply will come
        (or nothing while one may)."""
        self.last_id += 1
        key = self.last_id
        message = {"id": key, "method": method, "params": params or {}}
        if session is not None:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        end = time.monotonic() + deadline
        while key not in self.replies:
            if gone is not None and gone():
                raise Ended(f"{method}: {gone()}")
            remaining = end - time.monotonic()
            if remaining <= 0 or not self._receive(remaining):
                raise Timeout(f"waited {deadline:g} s for Chromium's reply to {method}")
        reply = self.replies.pop(key)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')}")
        return reply["result"]

    def pump(self):
        """Takes in the events that have arrived, without waiting."""
        while self._receive(0):
            pass

    def _receive(self, timeout):
        """Reads one message if one comes within timeout; false if none did."""
        if not select.select([self.socket.sock], [], [], timeout)[0]:
            return False
        try:
            text = self.socket.recv()
        except websocket.WebSocketConnectionClosedException:
            raise Ended("Chromium closed the DevTools connection") from None
        message = json.loads(text)
        if "id" in message:
            self.replies[message["id"]] = message
        else:
            listener = self.listeners.get(message.get("sessionId"))
            if listener is not None:
                listener(message["method"], message.get("params", {}))
        return True

    def close(self):
        self.socket.close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder, except the files that the session has given other answers:
    an HTTP status, other bytes (type, body and, if given, a dict of more headers), or a wait
    on an event before the file itself."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".svg": "image/svg+xml",
                      ".js": "text/javascript"}

    def __init__(self, *args, answers=None, requested=None, **kwargs):
        self.answers = answers if answers is not None else {}
        self.requested = requested if requested is not None else []
        super().__init__(*args, **kwargs)

    def do_GET(self):
        path = self.path.split("?")[0].lstrip("/")
        self.requested.append(path)
        answer = self.answers.get(path)
        if isinstance(answer, threading.Event):
            answer.wait(START_DEADLINE)
        elif isinstance(answer, int):
            self.send_error(answer)
            return
        elif isinstance(answer, tuple):
            kind, body, *more = answer
            self.send_response(200)
            for name, value in (more[0] if more else {}).items():
                self.send_header(name, value)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page was left before all of it came, or the browser closed the connection

    def end_headers(self):
        # Each page gets what the server answers now, never a copy that the browser kept.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class WebSession(Session):
    """An HTTP server for the page's folder and one headless Chromium, for a run."""

    def __init__(self, page_dir, width=1280, height=800):
        super().__init__(width, height)
        self.page_dir = page_dir
        self.server = None
        self.devtools = None
        self.current = None  # the tab of the case that runs, for screenshots
        # What the server answers for some files instead of them, by path (see _QuietHandler);
        # a case sets its own and they are cleared when it ends (see answer).
        self.answers = {}
        self.requested = []  # the path of each request that the server got, in order

    def start(self):
        super().start()
        self._start_server()
        self._start_chromium()

    def start_program(self, url, args, stdout, stderr_path, show):
        """Opens the page afresh. It has no command line and no show command, and its standard
        output is its console (see WebProgram.console)."""
        if args or show is not None or stdout is None or isinstance(stdout, int):
            raise ValueError("the page takes no command line, show command or standard output "
                             "other than its console")
        return WebProgram(self, url, stderr_path)

    def _start_server(self):
        handler = functools.partial(_QuietHandler, directory=self.page_dir,
                                    answers=self.answers, requested=self.requested)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05},
                                  daemon=True)
        thread.start()

    def url(self, name):
        return f"http://127.0.0.1:{self.server.server_address[1]}/{name}"

    def answer(self, context, path, answer):
        """Has the server answer path with answer (see _QuietHandler) until context's case
        ends."""
        self.answers[path] = answer
        context.programs.append(_Forget(self.answers, path))

    def _start_chromium(self):
        profile = os.path.join(self.home, "chromium")
        width, height = self.size
        chromium = self.spawn(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", f"--user-data-dir={profile}", "--remote-debugging-port=0",
             f"--window-size={width},{height}", "--force-device-scale-factor=1",
             # A page that is left is unloaded in the frame that showed it, whose console the
             # DevTools session still reports: what the page writes when it goes is seen.
             "--disable-features=BackForwardCache,RenderDocument", "about:blank"],
            stdout=self.log("chromium.log"), stderr=subprocess.STDOUT)
        port_file = os.path.join(profile, "DevToolsActivePort")

        def endpoint():
            if chromium.poll() is not None:
                with open(os.path.join(self.home, "chromium.log"), errors="replace") as log:
                    said = log.read()[-2000:]
                raise Ended(f"Chromium ended at start with code {chromium.returncode}:\n{said}")
            with open(port_file) as lines:
                port, path = (lines.read().split("\n") + [""])[:2]
            return port and path and f"ws://127.0.0.1:{port.strip()}{path.strip()}"

        self.devtools = DevTools(wait_for(endpoint, "Chromium's DevTools port", START_DEADLINE))

    def open_tab(self):
        """A new tab of its own, at about:blank, with its protocol session."""
        width, height = self.size
        target = self.devtools.send("Target.createTarget", {
            "url": "about:blank", "newWindow": True, "width": width, "height": height})
        target_id = target["targetId"]
        session = self.devtools.send("Target.attachToTarget",
                                     {"targetId": target_id, "flatten": True})["sessionId"]
        return Tab(self.devtools, target_id, session)

    def screenshot(self, path):
        if self.current is None:
            raise RuntimeError("no page open")
        self.current.screenshot(path)

    def close(self):
        if self.devtools is not None:
            try:
                self.devtools.close()
            except OSError:
                pass
            self.devtools = None
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None
        super().close()  # Chromium's helpers, ended with it, are reaped there


class _Forget:
    """Ends a server's other answer for a path at the end of a case."""

    def __init__(self, answers, path):
        self.answers, self.path = answers, path

    def close(self):
        answer = self.answers.pop(self.path, None)
        if isinstance(answer, threading.Event):
            answer.set()


class Tab:
    """One tab and its protocol session: commands, and the events that it gets."""

    def __init__(self, devtools, target_id, session):
        self.devtools = devtools
        self.target_id = target_id
        self.session = session
        self.crashed = False
        self.frames = []  # the protocol sessions of the page's frames of other processes
        devtools.listeners[session] = self.event

    def event(self, method, params):
        if method == "Inspector.targetCrashed":
            self.crashed = True
        elif method == "Target.attachedToTarget" and params["targetInfo"]["type"] == "iframe":
            self.frames.append(params["sessionId"])

    def attach_frames(self):
        """From now on, each frame that the page shows in a process of its own (another
        site's, or a sandboxed one) gets a protocol session, in self.frames."""
        self.send("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": False,
                                           "flatten": True})

    def send(self, method, params=None, deadline=DEFAULT_DEADLINE):
        return self.devtools.send(method, params, self.session, deadline,
                                  lambda: self.crashed and "the page's renderer crashed")

    def evaluate(self, expression, await_promise=False, frame=None):
        """The value of a JavaScript expression in the page, or in the frame of another
        process whose protocol session is frame."""
        params = {"expression": expression, "returnByValue": True,
                  "awaitPromise": await_promise}
        if frame is None:
            answer = self.send("Runtime.evaluate", params)
        else:
            answer = self.devtools.send("Runtime.evaluate", params, frame)
        if "exceptionDetails" in answer:
            details = answer["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise RuntimeError(f"in the page: {text}")
        return answer["result"].get("value")

    def navigate(self, url):
        answer = self.send("Page.navigate", {"url": url})
        if answer.get("errorText"):
            raise RuntimeError(f"{url}: {answer['errorText']}")

    def screenshot(self, path, clip=None):
        params = {"format": "png"}
        if clip is not None:
            x, y, width, height = clip
            params["clip"] = {"x": x, "y": y, "width": width, "height": height, "scale": 1}
        data = self.send("Page.captureScreenshot", params)["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        self.devtools.listeners.pop(self.session, None)
        try:
            self.devtools.send("Target.closeTarget", {"targetId": self.target_id})
        except (ProtocolError, Timeout, Ended, OSError):
            pass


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
        check(box["icon"] is not None and _inside(box["icon"], box["rect"]),
              f"the box's stop icon {box['icon']} is not shown inside the box {box['rect']}")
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

    def click_at(self, x, y):
        self._mouse("mousePressed", x, y, button="left", buttons=1, clickCount=1)
        self._mouse("mouseReleased", x, y, button="left", buttons=0, clickCount=1)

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


def _inside(inner, outer):
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return (width > 0 and height > 0 and x >= left and y >= top and
            x + width <= left + outer_width and y + height <= top + outer_height)
