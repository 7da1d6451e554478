"""The web page of the program in headless Chromium, for a whole run.

WebSession starts, for the whole run, the page's server (server.py, as tools/serve-web serves
the page) on 127.0.0.1, which serves the page's folder (a case may have it answer some files
otherwise: a status, other bytes, a wait), and one headless Chromium, talked to over the DevTools protocol (devtools.py); it needs
no X session. Each case's page is a WebProgram (program.py). Every process that Chromium starts
has the session's folder as its home, and is ended when the session closes, whatever happened
in between.
"""

import os
import subprocess
import threading

from common.processes import Session
from common.waits import START_DEADLINE, Ended, wait_for
from web.devtools import DevTools, Tab
from web.program import WebProgram
from web.server import PAGE, ForgetAnswer, page_server

CHROMIUM = "/usr/bin/chromium"


class WebSession(Session):
    """An HTTP server for the page's folder and one headless Chromium, for a run."""

    def __init__(self, page_dir, width=1280, height=800):
        super().__init__(width, height)
        self.page_dir = page_dir
        self.server = None
        self.devtools = None
        self.current = None  # the tab of the case that runs, for screenshots
        # What the server answers for some files instead of them, by path (see PageHandler);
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
        self.server = page_server(self.page_dir, answers=self.answers, requested=self.requested)
        thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05},
                                  daemon=True)
        thread.start()

    def url(self, name):
        return f"http://127.0.0.1:{self.server.server_address[1]}/{name}"

    def answer(self, context, path, answer):
        """Has the server answer path with answer (see PageHandler) until context's case
        ends."""
        self.answers[path] = answer
        context.programs.append(ForgetAnswer(self.answers, path))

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
