"""Serves the web page of Listes, as built in build-web/, on this machine only (127.0.0.1),
and prints its address. A page must come from a server: browsers load no WebAssembly from
file:// addresses. Every file goes with X-Content-Type-Options: nosniff, and the page with
the Content-Security-Policy that it states itself, as a course server should send them: the
same server as the end-to-end tests' (web/server.py)."""

import argparse
import os
import sys

from web.server import PAGE, page_server


def main():
    parser = argparse.ArgumentParser(prog="serve-web", description=__doc__)
    parser.add_argument("folder", nargs="?", default="build-web",
                        help="the built page's folder (default: build-web)")
    parser.add_argument("--port", type=int, default=8000,
                        help="the port to serve on (default: 8000; 0 for any free one)")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.folder, PAGE)):
        sys.exit(f"serve-web: no {PAGE} in {options.folder}: build the page first")
    try:
        server = page_server(options.folder, options.port)
    except ValueError as error:
        sys.exit(f"serve-web: {options.folder}: {error}")
    except OSError as error:
        sys.exit(f"serve-web: cannot serve on 127.0.0.1:{options.port}: {error.strerror}; "
                 "choose another port with --port")
    with server:
        address = f"http://127.0.0.1:{server.server_address[1]}"
        print(f"Listes: {address}/{PAGE}, in a course page: {address}/listes-embed.html "
              "(Ctrl+C stops the server)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
