#!/usr/bin/env python3
"""A local stand-in for the update service, for the tests only.

Answers POSTs as the answer table (a JSON file) says, keyed by the app_key of the form body:
  {"answers": {"QERMO_1_PX40Q22K_KB_1": {"body": "...", "status": 200, "delay_ms": 0,
                                          "repeat": 0}},
   "default": {...}}
"repeat" > 0 sends the body that many times over (large answers); "delay_ms" waits before the
answer; "headers" adds answer headers. Every request is appended to the log file as one JSON line with its method, path,
headers (in order) and body in hex. Serves HTTPS when a certificate and key are given. Prints
the port on stdout once it listens.
"""
import argparse
import http.server
import json
import ssl
import sys
import time
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answers", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def answer_for(self, body):
            with open(args.answers, encoding="utf-8") as f:
                table = json.load(f)
            text = body.rstrip(b"\0").decode("utf-8", "replace")
            key = urllib.parse.parse_qs(text).get("app_key", [""])[0]
            return table.get("answers", {}).get(key, table.get("default", {}))

        def do_request(self):
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            with open(args.log, "a", encoding="utf-8") as f:
                f.write(json.dumps({"method": self.command, "path": self.path,
                                    "headers": [[k, v] for k, v in self.headers.items()],
                                    "body": body.hex()}) + "\n")
            answer = self.answer_for(body)
            delay = answer.get("delay_ms", 0)
            if delay:
                time.sleep(delay / 1000.0)
            data = answer.get("body", "").encode("utf-8")
            repeat = answer.get("repeat", 0)
            total = len(data) * repeat if repeat else len(data)
            try:
                self.send_response(answer.get("status", 200))
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(total))
                for name, value in answer.get("headers", {}).items():
                    self.send_header(name, value)
                self.end_headers()
                if repeat:
                    for _ in range(repeat):
                        self.wfile.write(data)
                else:
                    self.wfile.write(data)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass

        do_POST = do_request
        do_GET = do_request

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
