#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 for ./run --web: files only, no
folder listings, gzip-compressed for browsers that take it, every answer
with the headers that make the page cross-origin isolated (so it plays the
build with wasm threads), a malformed request answered rather than dropped,
and a port already taken said in one line before anything else."""
import argparse
import errno
import functools
import gzip
import http.server
import io
import os
import sys
import threading

# Already compressed: gzip would only cost time.
INCOMPRESSIBLE = {".png", ".jpg", ".gz", ".mp4", ".webm"}


class CompressedFiles:
    """Each file gzipped once, again when it changes on disk."""

    def __init__(self):
        self._lock = threading.Lock()
        self._files = {}

    def get(self, path):
        stat = os.stat(path)
        key = (stat.st_mtime_ns, stat.st_size)
        with self._lock:
            cached = self._files.get(path)
            if cached and cached[0] == key:
                return cached[1]
        with open(path, "rb") as source:
            body = gzip.compress(source.read(), compresslevel=6, mtime=0)
        with self._lock:
            self._files[path] = (key, body)
        return body


# Shared memory, which wasm threads need, is only given to an isolated page.
ISOLATION_HEADERS = (
    ("Cross-Origin-Opener-Policy", "same-origin"),
    ("Cross-Origin-Embedder-Policy", "require-corp"),
)


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    compressed = CompressedFiles()

    def end_headers(self):
        # Errors and redirects too: the pool's workers must carry them as
        # much as the page.
        for name, value in ISOLATION_HEADERS:
            self.send_header(name, value)
        super().end_headers()

    def list_directory(self, path):
        # A folder without index.html is not a page of the site.
        self.send_error(404, "Not found")
        return None

    def send_head(self):
        try:
            path = self.translate_path(self.path)
            if os.path.isdir(path):
                if not self.path.split("?")[0].endswith("/"):
                    return super().send_head()  # the redirect to the folder's slash
                path = os.path.join(path, "index.html")
            if self._takes_gzip() and os.path.isfile(path) and os.path.splitext(path)[1] not in INCOMPRESSIBLE:
                return self._send_compressed(path)
            return super().send_head()
        except ValueError:
            # A path the file system cannot name (an encoded NUL byte).
            self.send_error(400, "Bad request")
            return None

    def _takes_gzip(self):
        accepted = self.headers.get("Accept-Encoding", "")
        return any(part.split(";")[0].strip() == "gzip" for part in accepted.split(","))

    def _send_compressed(self, path):
        body = self.compressed.get(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8000)  # also --port=N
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
