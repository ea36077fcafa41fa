#!/usr/bin/python3
"""A plain static server for the web site: no special headers, the right types for .wasm and .webmanifest.

  serve.py [--bind 127.0.0.1] [--port 8080] DIR
"""
import argparse
import functools
import http.server


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                             ".js": "text/javascript", ".mjs": "text/javascript", ".svg": "image/svg+xml",
                             ".json": "application/json", ".bin": "application/octet-stream"})

    def log_message(self, fmt, *args):
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("dir")
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.dir)
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as s:
        s.serve_forever()


if __name__ == "__main__":
    main()
