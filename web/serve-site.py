#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 for ./run --web: files only, no
folder listings, a malformed request answered rather than dropped, and a
port already taken said in one line before anything else."""
import argparse
import errno
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def list_directory(self, path):
        # A folder without index.html is not a page of the site.
        self.send_error(404, "Not found")
        return None

    def send_head(self):
        try:
            return super().send_head()
        except ValueError:
            # A path the file system cannot name (an encoded NUL byte).
            self.send_error(400, "Bad request")
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("site")
    options = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=options.site)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print(f"./run --web: port {options.port} is taken; give another with --port N", file=sys.stderr)
        else:
            print(f"./run --web: cannot serve on port {options.port}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"Serving the demo on http://127.0.0.1:{options.port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
