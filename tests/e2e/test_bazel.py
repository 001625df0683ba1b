"""The Bazel rules: the shipped example in a workspace of its own that names this repository
with local_repository, built and run in the linux-sandbox, then built again in a copy of that
workspace at another path, whose actions all come from the disk cache. Bazel keeps everything
in a temporary directory: nothing is written into either workspace."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2e

BAZEL = shutil.which("bazel")

WORKSPACE = """\
workspace(name = "shapes")

local_repository(name = "sovra", path = "{sovra}")

load("@sovra//bazel:repositories.bzl", "sovra_dependencies")

sovra_dependencies()
"""

BUILD = """\
load("@sovra//bazel:sovra.bzl", "sovra_cc_library")

sovra_cc_library(name = "shapes_lib", srcs = ["MAIN.JCP"], hdrs = ["inc/util.jhp"])

cc_binary(name = "shapes", deps = [":shapes_lib"])

# Every option at once: the outputs named as ever, with markers, and a name map.
sovra_cc_library(
    name = "marked_lib",
    srcs = ["MAIN.JCP"],
    hdrs = ["inc/util.jhp"],
    diagnostics = "gnu",
    header_names = "design",
    input_charset = "shift_jis",
    keep_literals = True,
    line_markers = True,
    name_map = "shapes.map",
    options = ["--config-charset", "shift_jis"],
)

cc_binary(name = "marked", deps = [":marked_lib"])

# Two sources, one in a directory: a name map for each.
sovra_cc_library(
    name = "both_lib",
    srcs = ["MAIN.JCP", "sub/MAIN.JCP"],
    hdrs = ["inc/util.jhp"],
    name_map = "maps",
)
"""

# A header that no source includes gets no output: the action says so.
UNUSED_BUILD = """\
load("@sovra//bazel:sovra.bzl", "sovra_cc_library")

sovra_cc_library(name = "lib", srcs = ["A.JCP"], hdrs = ["B.JHP"])
"""

# A finding of the check (two names for one variable) fails the translation.
FATAL_BUILD = """\
load("@sovra//bazel:sovra.bzl", "sovra_translate")

sovra_translate(name = "lib", srcs = ["A.JCP"], fatal_warnings = True)
"""


def listing(root):
    return sorted(os.path.relpath(os.path.join(d, n), root)
                  for d, dirs, files in os.walk(root) for n in dirs + files)


def spawns(path):
    """The actions of an execution log, which holds one JSON object after another."""
    with open(path) as f:
        text = f.read()
    decoder, i, found = json.JSONDecoder(), 0, []
    while True:
        while i < len(text) and text[i].isspace():
            i += 1
        if i == len(text):
            return found
        spawn, i = decoder.raw_decode(text, i)
        found.append(spawn)


@unittest.skipUnless(BAZEL, "bazel is not installed (Debian: bazel-bootstrap)")
class BazelWorkspace(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sovra-bazel-")
        os.mkdir(os.path.join(self.root, "jvm"))
        self.bases = []
        self.ws = os.path.join(self.root, "ws")
        shutil.copytree(os.path.join(e2e.SOURCE_DIR, "examples", "shapes"), self.ws)
        os.remove(os.path.join(self.ws, "CMakeLists.txt"))
        # Include lines are read from the package's directory, for a source in a directory too.
        self.write("sub/MAIN.JCP", e2e.sjis('//INCLUDE=inc\n#include "util.jhp"\n長方形 枠; // frame\n'))
        self.write("WORKSPACE", WORKSPACE.format(sovra=os.path.abspath(e2e.SOURCE_DIR)))
        self.write("BUILD.bazel", BUILD)
        self.write("unused/BUILD.bazel", UNUSED_BUILD)
        self.write("unused/A.JCP", e2e.sjis("整数 値; // value\n"))
        self.write("unused/B.JHP", e2e.sjis("整数 他; // other\n"))
        self.write("fatal/BUILD.bazel", FATAL_BUILD)
        self.write("fatal/A.JCP", e2e.sjis("整数 個数; // Count\n整数 個数; // Number\n"))

    def tearDown(self):
        for ws, base in self.bases:
            subprocess.run([BAZEL, *self.startup(base), "shutdown"], cwd=ws, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["chmod", "-R", "u+w", self.root])
        shutil.rmtree(self.root, ignore_errors=True)

    def write(self, rel, content):
        path = os.path.join(self.ws, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())

    def startup(self, base):
        # Debian's bazel runs from its installed base; the output base, every cache and the
        # server's own temporary files lie in the temporary directory, and a home .bazelrc
        # is not read.
        return ["--nohome_rc", "--output_user_root=" + os.path.join(self.root, "user"),
                "--output_base=" + base, "--max_idle_secs=120",
                "--host_jvm_args=-Djava.io.tmpdir=" + os.path.join(self.root, "jvm"),
                "--host_jvm_args=-XX:-UsePerfData"]

    def bazel(self, ws, base, command, *args, ok=True):
        if (ws, base) not in self.bases:
            self.bases.append((ws, base))
        p = subprocess.run(
            [BAZEL, *self.startup(base), command, "--symlink_prefix=/", "--color=no",
             "--curses=no", "--disk_cache=" + os.path.join(self.root, "cache"),
             # Debian's bazelrc keeps every sandbox for debugging and describes each one.
             "--spawn_strategy=linux-sandbox", "--nosandbox_debug", *args],
            cwd=ws, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=900)
        out, err = p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")
        self.assertEqual(p.returncode == 0, ok, "bazel %s %s:\n%s%s" % (command, args, out, err))
        return out, err

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_example_sandboxed_then_from_the_disk_cache_in_a_copy(self):
        copy = os.path.join(self.root, "copy", "ws")
        shutil.copytree(self.ws, copy, symlinks=True)
        before = listing(self.ws)
        base = os.path.join(self.root, "base1")
        log = os.path.join(self.root, "build.json")

        self.bazel(self.ws, base, "build", "--execution_log_json_file=" + log, "//:all")
        translations = [s for s in spawns(log) if s["mnemonic"] == "SovraTranslate"]
        self.assertEqual(len(translations), 3)
        for spawn in translations:
            self.assertEqual(spawn["runner"], "linux-sandbox", spawn["progressMessage"])
        marked = next(s for s in translations if "marked_lib" in s["progressMessage"])
        command = marked["commandArgs"][-1]
        for option in ("'--diagnostics' 'gnu'", "'--header-names=design'", "'--keep-literals'",
                       "'--input-charset' 'shift_jis'", "'--line-markers'",
                       "'--config-charset' 'shift_jis'", "--name-map \"$root\"/"):
            self.assertIn(option, command)
        for target in ("//:shapes", "//:marked"):
            out, _ = self.bazel(self.ws, base, "run", target)
            self.assertEqual(out, "total 72\n", target)

        bin_dir = self.bazel(self.ws, base, "info", "bazel-bin")[0].strip()
        out = os.path.join(bin_dir, "_sovra")
        self.assertEqual(self.read(os.path.join(out, "shapes_lib_sovra", "MAIN.CPP"))[:15],
                         b"//INCLUDE=inc\r\n")
        self.assertTrue(os.path.isfile(os.path.join(out, "shapes_lib_sovra", "inc", "util.hpp")))
        # Markers name each file as the compiler, in the execution root, opens it.
        self.assertEqual(self.read(os.path.join(out, "marked_lib_sovra", "MAIN.CPP"))[:35],
                         b'#line 1 "MAIN.JCP"\r\n//INCLUDE=inc\r\n')
        self.assertTrue(self.read(os.path.join(out, "marked_lib_sovra", "inc", "util.HPP"))
                        .startswith(b'#line 1 "inc/util.jhp"\r\n'))
        name_map = self.read(os.path.join(bin_dir, "shapes.map")).decode()
        self.assertTrue(name_map.startswith("kind\tjapanese\tascii\tdeclared\n"))
        self.assertRegex(name_map, "\ntype\t長方形\tRect\tinc/util.jhp:[0-9]+\n")
        self.assertRegex(name_map, "\nvariable\t合計\ttotal\tMAIN.JCP:[0-9]+\n")
        for rel in ("MAIN.CPP", "sub/MAIN.CPP", "inc/util.hpp"):
            self.assertTrue(os.path.isfile(os.path.join(out, "both_lib_sovra", rel)), rel)
        for rel, declared in (("MAIN.JCP.map", "\tMAIN.JCP:"), ("sub/MAIN.JCP.map", "\tsub/MAIN.JCP:3\n")):
            self.assertIn(declared, self.read(os.path.join(bin_dir, "maps", rel)).decode())

        _, err = self.bazel(self.ws, base, "build", "//unused:lib", ok=False)
        self.assertIn("//unused:lib_sovra: sovra wrote no unused/_sovra/lib_sovra/b.hpp", err)
        out, err = self.bazel(self.ws, base, "build", "//fatal:lib", ok=False)
        self.assertIn("different word use same mean", out + err)
        self.assertEqual(listing(self.ws), before, "nothing is written into the workspace")

        # A fresh workspace elsewhere with the same disk cache runs no action itself.
        before = listing(copy)
        log = os.path.join(self.root, "copy.json")
        out, err = self.bazel(copy, os.path.join(self.root, "base2"), "run",
                              "--execution_log_json_file=" + log, "//:shapes")
        self.assertEqual(out, "total 72\n")
        summary = re.search(r"INFO: \d+ processes: (.*)\.\n", err).group(1).split(", ")
        self.assertTrue(all(re.fullmatch(r"\d+ (internal|(remote|disk) cache hit)", part)
                            for part in summary), summary)
        ran = spawns(log)
        self.assertEqual({s["runner"] for s in ran} - {"remote cache hit", "disk cache hit"},
                         set())
        mnemonics = {s["mnemonic"] for s in ran}
        self.assertTrue({"SovraTranslate", "CppCompile", "CppLink"} <= mnemonics, mnemonics)
        self.assertEqual(listing(copy), before, "nothing is written into the copy")


if __name__ == "__main__":
    e2e.main()
