#!/usr/bin/env python3
"""The language server's latency: from a change of a document to the publication of the
translation's own diagnostics of that version, and the server's memory.

    bench/lsp.py [--changes N] [--lines L] [--headers H] [--no-clangd] SOVRA

Generates a case with gen_corpus.py (MAIN.JCP of L lines including H headers, 2,000 and 20 by
default), starts SOVRA lsp on it (with clangd on PATH unless --no-clangd), opens MAIN.JCP and
sends N changes (100 by default), each one character typed into a line in the middle, in turn a
Japanese word no dictionary knows and its removal; each change is sent after the last one's
diagnostics came. Prints the median, 90th percentile and largest latency, and the server's peak
resident memory. Run by hand; it is no part of the test suite."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import lspclient  # noqa: E402


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sovra")
    ap.add_argument("--changes", type=int, default=100)
    ap.add_argument("--lines", type=int, default=2000)
    ap.add_argument("--headers", type=int, default=20)
    ap.add_argument("--no-clangd", action="store_true")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="sovra-bench-lsp-")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "gen_corpus.py"), "--out",
                        os.path.join(work, "case"), "--lines", str(a.lines), "--headers",
                        str(a.headers)], check=True, stdout=subprocess.DEVNULL)
        src = os.path.join(work, "case", "src")
        args = [os.path.abspath(a.sovra), "lsp", "--config-dir", os.path.join(work, "case", "exe")]
        if a.no_clangd:
            args += ["--clangd", os.path.join(work, "no-clangd")]
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
        client = lspclient.Client(args, src, env)
        client.initialize("file://" + src)
        uri = "file://" + os.path.join(src, "MAIN.JCP")
        with open(os.path.join(src, "MAIN.JCP"), "rb") as f:
            text = f.read().decode("cp932")
        lines = text.split("\r\n")
        print("case: %d lines, %d headers (%d lines in all)" % (
            len(lines), len(os.listdir(os.path.join(src, "inc"))),
            len(lines) + sum(open(os.path.join(src, "inc", h), "rb").read().count(b"\n")
                             for h in os.listdir(os.path.join(src, "inc")))))
        client.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "cpp", "version": 1, "text": text}})
        client.diagnostics(uri)
        # Let clangd's first parse pass, as an editor's user would before typing.
        time.sleep(0 if a.no_clangd else 3)
        line = len(lines) // 2
        col = len(lines[line])
        latencies = []
        for version in range(2, a.changes + 2):
            typed = version % 2 == 0
            rng = {"start": {"line": line, "character": col},
                   "end": {"line": line, "character": col + (0 if typed else 1)}}
            t0 = time.perf_counter()
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": version},
                "contentChanges": [{"range": rng, "text": "謎" if typed else ""}]})
            client.diagnostics(uri, lambda p, v=version: p.get("version") == v)
            latencies.append((time.perf_counter() - t0) * 1000)
        peak = peak_kib(client.proc.pid)
        client.close()
        latencies.sort()
        print("changes: %d, clangd: %s" % (len(latencies), "no" if a.no_clangd else "yes"))
        print("latency ms: median %.2f, 90%% %.2f, max %.2f" % (
            statistics.median(latencies), latencies[int(len(latencies) * 0.9) - 1],
            latencies[-1]))
        print("server peak resident memory: %.1f MiB" % (peak / 1024))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
