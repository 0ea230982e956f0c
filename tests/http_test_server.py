#!/usr/bin/env python3
"""A small HTTP/1.0 server on 127.0.0.1 for the HTTP client's tests. Each request's answer is chosen
by its query (any path):

    status=N            status code (200)
    body=TEXT           body text ("hello"); size=N instead: N bytes of a repeating pattern
    length=N|none       announce N bytes in Content-Length, or send none (the body's own size)
    header=NAME:VALUE   an extra header line (repeatable)
    location=TEXT       a Location header
    self=1              a Location header naming this request's own path and query
    echo=1              the body is the request as received (request line, header, body)
    stall=header|body   send part of the header, or the header and part of the body, then wait
    close=header        send part of the header, then close the connection
    raw=HEX             send these bytes and close
    header_bytes=N      an extra header line of N bytes

Paths without a query: /short/... announces 10 bytes more than it sends; any other path is the file
of that path under --root (404 when there is none).

    http_test_server.py [--port N]... [--port-file FILE] [--root DIR] [--log FILE] [--run COMMAND...]

Every request line is appended to --log, so tests can see which requests were sent. With --run the
servers (one per --port, 0 for a free one) run while COMMAND runs, with ORVEK_TEST_HTTP_PORT (the
first port), ORVEK_TEST_HTTP_PORTS, ORVEK_TEST_HTTP_LOG and ORVEK_TEST_HTTP_STUCK_PORT (a port that
never completes a connection) in its environment; otherwise the server
prints its port and runs until it is terminated.
"""
import argparse
import os
import socket
import socketserver
import subprocess
import sys
import threading
import time
import urllib.parse

CONTENT_TYPES = {".png": "image/png", ".jpg": "image/jpeg", ".txt": "text/plain"}
PATTERN = bytes(range(256)) * 4096  # 1 MiB


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(65536)
            if not chunk:
                return data
            data += chunk
            if len(data) > 1 << 20:
                return data
        head, _, rest = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                try:
                    length = int(value.strip())
                except ValueError:
                    length = 0
        while len(rest) < length:
            chunk = self.request.recv(65536)
            if not chunk:
                break
            rest += chunk
        return head + b"\r\n\r\n" + rest

    def send(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            pass

    def wait_forever(self):
        # Until the client gives up (the read then fails or ends) or the server stops.
        self.request.settimeout(0.2)
        while not self.server.stopping:
            try:
                if not self.request.recv(1024):
                    return
            except socket.timeout:
                continue
            except OSError:
                return

    def handle(self):
        request = self.read_request()
        first = request.split(b"\r\n", 1)[0].decode("latin-1")
        if self.server.log:
            with self.server.log_lock, open(self.server.log, "a") as f:
                f.write(first + "\n")
        parts = first.split(" ")
        target = parts[1] if len(parts) > 1 else "/"
        path, _, query = target.partition("?")
        if not query:
            return self.serve_file(urllib.parse.unquote(path), parts[0] == "HEAD")
        options = urllib.parse.parse_qs(query, keep_blank_values=True)
        one = lambda name, default=None: options.get(name, [default])[0]
        if one("raw") is not None:
            self.send(bytes.fromhex(one("raw")))
            return
        status = int(one("status", "200"))
        if one("echo"):
            body = request
        elif one("size"):
            size = int(one("size"))
            body = (PATTERN * (size // len(PATTERN) + 1))[:size]
        else:
            body = one("body", "hello").encode("latin-1")
        lines = ["HTTP/1.0 %d Test" % status]
        length = one("length")
        if length is None:
            lines.append("Content-Length: %d" % len(body))
        elif length != "none":
            lines.append("Content-Length: %s" % length)
        if one("header_bytes"):
            lines.append("X-Fill: " + "a" * int(one("header_bytes")))
        for header in options.get("header", []):
            lines.append(header)
        if one("location") is not None:
            lines.append("Location: " + one("location"))
        if one("self"):
            lines.append("Location: " + target)
        head = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")
        if one("close") == "header":
            self.send(head[: len(head) // 2])
            return
        if one("stall") == "header":
            self.send(head[: len(head) // 2])
            return self.wait_forever()
        if one("stall") == "body":
            self.send(head + body[: len(body) // 2])
            return self.wait_forever()
        if parts[0] == "HEAD":
            body = b""
        self.send(head + body)

    def serve_file(self, path, head_only):
        if path.startswith("/short/"):
            body = b"short body"
            head = "HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % (len(body) + 10)
            return self.send(head.encode("latin-1") + body)
        name = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.server.root, name) if self.server.root and not name.startswith("..") else None
        if full and os.path.isfile(full):
            with open(full, "rb") as f:
                body = f.read()
            kind = CONTENT_TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")
            head = "HTTP/1.0 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n" % (kind, len(body))
        else:
            body = b"not found: " + path.encode("latin-1")
            head = "HTTP/1.0 404 Not Found\r\nContent-Length: %d\r\n\r\n" % len(body)
        self.send(head.encode("latin-1") + (b"" if head_only else body))


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def start_server(port, args):
    # A fixed port that another test run holds is waited for, up to half a minute.
    deadline = time.time() + 30
    while True:
        try:
            server = Server(("127.0.0.1", port), Handler)
            break
        except OSError:
            if port == 0 or time.time() > deadline:
                raise
            time.sleep(0.2)
    server.stopping = False
    server.root = args.root
    server.log = args.log
    server.log_lock = threading.Lock()
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True).start()
    return server


def main():
    argv = sys.argv[1:]
    command = []
    if "--run" in argv:
        split = argv.index("--run")
        argv, command = argv[:split], argv[split + 1:]
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, action="append", default=[])
    parser.add_argument("--port-file")
    parser.add_argument("--root")
    parser.add_argument("--log")
    args = parser.parse_args(argv)
    if args.log:
        open(args.log, "w").close()  # each run starts a fresh log
    servers = [start_server(port, args) for port in (args.port or [0])]
    port = servers[0].server_address[1]
    # A port whose connections never complete: a listener that accepts nothing, its queue filled
    # by our own connections, so the kernel drops further connection requests.
    stuck = socket.socket()
    stuck.bind(("127.0.0.1", 0))
    stuck.listen(0)
    fillers = []
    for _ in range(4):
        filler = socket.socket()
        filler.setblocking(False)
        filler.connect_ex(stuck.getsockname())
        fillers.append(filler)
    time.sleep(0.2)
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(args.port_file + ".tmp", args.port_file)
    code = 0
    try:
        if command:
            # --run COMMAND...: the command runs with the port (and the log) in its environment,
            # then the servers stop; the command's exit code is the result.
            env = dict(os.environ)
            env["ORVEK_TEST_HTTP_PORT"] = str(port)
            env["ORVEK_TEST_HTTP_PORTS"] = ",".join(str(s.server_address[1]) for s in servers)
            env["ORVEK_TEST_HTTP_STUCK_PORT"] = str(stuck.getsockname()[1])
            if args.log:
                env["ORVEK_TEST_HTTP_LOG"] = os.path.abspath(args.log)
            code = subprocess.run(command, env=env).returncode
        else:
            print(port, flush=True)
            while True:
                time.sleep(3600)
    except KeyboardInterrupt:
        pass
    for server in servers:
        server.stopping = True
        server.shutdown()
        server.server_close()
    return code


if __name__ == "__main__":
    import signal

    def stop(*_):
        raise KeyboardInterrupt()

    signal.signal(signal.SIGTERM, stop)
    sys.exit(main())
