"""The DevTools client: one connection to headless Chromium's DevTools endpoint, and the tabs
that it drives, each with its protocol session."""

import base64
import json
import select
import time

import websocket

from common.waits import DEFAULT_DEADLINE, Ended, Timeout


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
