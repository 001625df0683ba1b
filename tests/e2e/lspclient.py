"""A small scripted LSP client for the tests of sovra lsp: JSON-RPC over the pipes of the
server's process, messages read on a thread of their own, requests of the server answered with
null."""
import json
import os
import queue
import subprocess
import threading
import time

TIMEOUT = 60


class Client:
    def __init__(self, argv, cwd, env=None):
        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.inbox = queue.Queue()
        self.seen = []  # every message taken from the inbox, in order
        self.next_id = 1
        self.stderr = b""
        self._kept = []  # messages read but not taken yet
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.err_reader = threading.Thread(target=self._read_stderr, daemon=True)
        self.err_reader.start()

    def _read_stderr(self):
        self.stderr = self.proc.stderr.read()

    def _read(self):
        out = self.proc.stdout
        while True:
            length = None
            while True:
                line = out.readline()
                if not line:
                    self.inbox.put(None)
                    return
                line = line.strip()
                if not line:
                    break
                name, _, value = line.partition(b":")
                if name.lower() == b"content-length":
                    length = int(value)
            body = out.read(length)
            message = json.loads(body)
            if "method" in message and "id" in message:
                self.send({"jsonrpc": "2.0", "id": message["id"], "result": None})
            self.inbox.put(message)

    def send_bytes(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.send_bytes(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def request(self, method, params=None):
        rid = self.next_id
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": rid, "method": method, "params": params or {}})
        return rid

    def notify(self, method, params=None):
        self.send({"jsonrpc": "2.0", "method": method, "params": params or {}})

    def take(self, match, timeout=TIMEOUT):
        """The first message, from the ones not taken yet, for which match is true."""
        end = time.monotonic() + timeout
        for i, message in enumerate(self._kept):
            if match(message):
                del self._kept[i]
                return message
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("no such message in %d s; got %r" % (timeout, self._kept))
            try:
                message = self.inbox.get(timeout=left)
            except queue.Empty:
                continue
            if message is None:
                raise AssertionError("the server ended: %r" % self.stderr)
            self.seen.append(message)
            if match(message):
                return message
            self._kept.append(message)

    def call(self, method, params=None, timeout=TIMEOUT):
        rid = self.request(method, params)
        return self.take(lambda m: m.get("id") == rid and "method" not in m, timeout)

    def diagnostics(self, uri, match=lambda d: True, timeout=TIMEOUT):
        """The next diagnostics published for uri that match."""
        return self.take(lambda m: m.get("method") == "textDocument/publishDiagnostics"
                         and m["params"]["uri"] == uri and match(m["params"]), timeout)["params"]

    def initialize(self, root_uri, capabilities=None):
        result = self.call("initialize", {"processId": os.getpid(), "rootUri": root_uri,
                                          "capabilities": capabilities or {}})
        self.notify("initialized", {})
        return result

    def close(self):
        """shutdown and exit; the server's exit status."""
        try:
            if self.proc.poll() is None:
                self.call("shutdown", timeout=30)
                self.notify("exit")
            return self.proc.wait(timeout=30)
        except Exception:
            self.kill()
            raise

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
