"""The page's server, for the tests and for tools/serve-web alike: serves a built page folder on
127.0.0.1 as a course server should, every file with X-Content-Type-Options: nosniff and the
page with the Content-Security-Policy that it states itself; for a test, except the files that
a case has it answer otherwise (a status, other bytes and headers, a wait before the file
itself)."""

import functools
import http.server
import os
import re
import threading

from common.waits import START_DEADLINE

PAGE = "listes.html"  # the page in a built page folder


def page_policy(page_dir):
    """The Content-Security-Policy that the page of page_dir states in its meta element; raises
    ValueError where it states none."""
    with open(os.path.join(page_dir, PAGE), encoding="utf-8") as text:
        found = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]+)">',
                          text.read())
    if found is None:
        raise ValueError(f"{PAGE} states no Content-Security-Policy")
    return found.group(1)


class PageHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder, except the files that the session has given other answers:
    an HTTP status, other bytes (type, body and, if given, a dict of more headers), or a wait
    on an event before the file itself."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".svg": "image/svg+xml",
                      ".js": "text/javascript"}

    def __init__(self, *args, policy, answers=None, requested=None, **kwargs):
        self.policy = policy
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
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.path.split("?")[0] in ("/", "/" + PAGE):
            self.send_header("Content-Security-Policy", self.policy)
        # Each page gets what the server answers now, never a copy that the browser kept.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def page_server(page_dir, port=0, answers=None, requested=None):
    """A threading HTTP server of page_dir on 127.0.0.1:port (0: any free port), not yet
    serving; answers and requested as PageHandler takes them. Raises ValueError for a page
    that states no policy, OSError where the port cannot be had."""
    handler = functools.partial(PageHandler, directory=page_dir, policy=page_policy(page_dir),
                                answers=answers, requested=requested)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    return server


class ForgetAnswer:
    """Ends a server's other answer for a path at the end of a case."""

    def __init__(self, answers, path):
        self.answers, self.path = answers, path

    def close(self):
        answer = self.answers.pop(self.path, None)
        if isinstance(answer, threading.Event):
            answer.set()
