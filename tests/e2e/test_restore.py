"""sovra --restore-names: a compiler's log and other text read back in the Japanese names."""
import itertools
import os
import re
import shutil
import subprocess
import unittest

import e2e

HEADER = "kind\tjapanese\tascii\tdeclared\n"
# ASCII name -> Japanese name, as a run of a source with these declarations would map them.
NAMES = [("constant", "整数", "int", ""), ("constant", "主", "main", ""),
         ("variable", "合計", "total", "MAIN.JCP:1"), ("variable", "個数", "count", "MAIN.JCP:3"),
         ("variable", "甲", "A", "MAIN.JCP:4")]


def map_text(rows):
    return (HEADER + "".join("\t".join(row) + "\n" for row in rows)).encode("utf-8")


def whole(name):
    return re.compile(rb"(?<![A-Za-z0-9_])" + name.encode() + rb"(?![A-Za-z0-9_])")


class Filter:
    """Runs the case's binary as the filter; standard error is kept, unlike Case.run."""

    def __init__(self, case):
        self.c = case
        self.env = {k: v for k, v in os.environ.items() if k not in ("TMP", "SYSERR")}
        self.env["TMP"] = case.tmp + "/"

    def run(self, *args, stdin=b""):
        p = subprocess.run([self.c.exe, *args], cwd=self.c.src, env=self.env, input=stdin,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return p.returncode, p.stdout, p.stderr


def compilers():
    """The C++ compilers at hand whose messages the test knows, each once: (command, family)."""
    found = {}
    for name in ("c++", "g++", "clang++"):
        command = shutil.which(name)
        if not command or os.path.realpath(command) in found:
            continue
        version = subprocess.run([command, "--version"], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT).stdout
        family = ("clang" if b"clang version" in version else
                  "gcc" if b"Free Software Foundation" in version else None)
        if family:
            found[os.path.realpath(command)] = (command, family)
    return list(found.values())


class CompilerLog(unittest.TestCase):
    # A translated file keeps its comments in Shift JIS, and the compiler quotes the line: アイ
    # is 83 41 83 43, whose trail bytes are the letters A and C.
    SOURCE = ("int total(int n) { return n; }\n"
              "int main() {\n"
              "    int counter = 2;\n"
              "    return total(count) + counter; // アイ\n"
              "}\n").encode("cp932")

    def test_the_log_names_the_japanese_names(self):
        found = compilers()
        if not found:
            self.skipTest("no C++ compiler of GCC or clang")
        for (compiler, family), locale in itertools.product(found, ("C.UTF-8", "C")):
            with self.subTest(compiler=compiler, locale=locale), e2e.Case() as c:
                c.write("prog.cpp", self.SOURCE)
                c.write("app.map", map_text(NAMES))
                env = dict(os.environ, LC_ALL=locale)
                cc = [compiler, "-fsyntax-only", "-fdiagnostics-color=never", "prog.cpp"]
                raw = subprocess.run(cc, cwd=c.src, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT).stdout
                self.assertTrue(whole("count").search(raw), raw)
                # The compiler's log through a pipe into the filter.
                cc_proc = subprocess.Popen(cc, cwd=c.src, env=env, stdout=subprocess.PIPE,
                                           stderr=subprocess.STDOUT)
                sovra = subprocess.run([c.exe, "--restore-names", "app.map"], cwd=c.src,
                                       stdin=cc_proc.stdout, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, timeout=60)
                cc_proc.stdout.close()
                self.assertNotEqual(cc_proc.wait(), 0)
                self.assertEqual((sovra.returncode, sovra.stderr), (0, b""))
                log = sovra.stdout
                self.assertRegex(log, "(‘|')個数(’|')".encode())
                for ascii_name in ("int", "main", "total", "count"):
                    self.assertIsNone(whole(ascii_name).search(log), ascii_name)
                self.assertEqual(log.count(b"counter"), raw.count(b"counter"))
                if family == "gcc":
                    # GCC names the function and quotes the line's bytes as they are; clang
                    # does neither (it writes <83> for such a byte).
                    self.assertRegex(log, "(‘|')整数 主\\(\\)(’|')".encode())
                    self.assertIn("// アイ".encode("cp932"), log)  # A stays a trail byte
                # Nothing else changed: the ASCII names put back give the compiler's log.
                back = log
                for _, japanese, ascii_name, _ in NAMES:
                    back = back.replace(japanese.encode(), ascii_name.encode())
                self.assertEqual(back, raw)


class CompilerPlaces(unittest.TestCase):
    """A compiler's places in a translated header, through its line markers: the source's
    column, its line in UTF-8, the caret under the same characters."""

    def test_gcc_points_at_the_japanese_source(self):
        if not shutil.which("gcc") or not shutil.which("g++"):
            self.skipTest("GCC is not installed")
        for charset, options in (("cp932", ()), ("utf-8", ("--input-charset", "utf-8"))):
            with self.subTest(charset=charset), e2e.Case() as c:
                header = ("整数 結果; // result\n整数 条件; // cond\nvoid f() {\n"
                          "    結果 = 条件 + \"いいえ\";\n}\n")
                c.write("hdr/UTIL.JHP", header.replace("\n", "\r\n").encode(charset))
                c.write("MAIN.JCP", '//INCLUDE=hdr\n#include "UTIL.JHP"\nint main() {}\n'
                        .replace("\n", "\r\n").encode(charset))
                r = c.run(*options, "--line-markers", "--header-names=include", "--name-map",
                          "app.map", "MAIN.JCP")
                self.assertEqual(r.rc, 0, r.out)
                p = subprocess.run(["g++", "-fsyntax-only", "-fdiagnostics-color=never", "-Ihdr",
                                    "MAIN.CPP"], cwd=c.src, env=dict(os.environ, LC_ALL="C"),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                # The compiler counts the translated line's bytes ("    result = cond + ..."),
                # over the source line it quotes.
                self.assertIn(b"hdr/UTIL.JHP:4:%d: error:" % (19 if charset == "cp932" else 15),
                              p.stdout)
                code, log, err = Filter(c).run("--restore-names", "app.map", stdin=p.stdout)
                self.assertEqual((code, err), (0, b""))
                lines = log.decode("utf-8").splitlines()
                at = next(i for i, line in enumerate(lines) if line.startswith("hdr/UTIL.JHP:4:"))
                # The '+' stands at column 17 of the source line, after 結果 and 条件.
                self.assertTrue(lines[at].startswith("hdr/UTIL.JHP:4:17: error:"), lines[at])
                self.assertEqual(lines[at + 1], "    4 |     結果 = 条件 + \"いいえ\";")
                caret = lines[at + 2]
                self.assertTrue(caret.startswith("      | "), caret)
                marks = caret[len("      | "):]
                self.assertEqual(marks.index("^"), 16, caret)  # under the '+'
                self.assertEqual(marks.index("~"), 11, caret)  # from 条件, the first operand

    def test_gcc_on_the_bytes_of_a_word_left_untranslated(self):
        # 未知 is declared nowhere: its Shift JIS bytes 96 A2 92 6D stay, and GCC reports the first
        # three as stray, each at its own byte and under its own escape ("<96>") in the quoted
        # line, and the trail byte 'm' as a name. Each points at the character it is part of.
        if not shutil.which("g++"):
            self.skipTest("GCC is not installed")
        with e2e.Case() as c:
            c.write("hdr/UTIL.JHP", e2e.sjis("整数 結果; // result\nvoid f() {\n    結果 = 未知;\n}\n"))
            c.write("MAIN.JCP", '//INCLUDE=hdr\n#include "UTIL.JHP"\nint main() {}\n'
                    .replace("\n", "\r\n").encode())
            r = c.run("--line-markers", "--header-names=include", "--name-map", "app.map",
                      "MAIN.JCP")
            self.assertEqual(r.rc, 0, r.out)
            p = subprocess.run(["g++", "-fsyntax-only", "-fdiagnostics-color=never", "-Ihdr",
                                "MAIN.CPP"], cwd=c.src, env=dict(os.environ, LC_ALL="C"),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            code, log, err = Filter(c).run("--restore-names", "app.map", stdin=p.stdout)
            self.assertEqual((code, err), (0, b""))
            lines = log.decode("utf-8").splitlines()
            found = []
            for i, line in enumerate(lines):
                m = re.match(r"hdr/UTIL\.JHP:3:(\d+): error: (stray '\\\d+'|'m' was not declared)",
                             line)
                if not m:
                    continue
                self.assertEqual(lines[i + 1], "    3 |     結果 = 未知;")
                marks = lines[i + 2][len("      | "):]
                found.append((m.group(2), int(m.group(1)), marks.index("^") + 1))
            # 未 stands at column 12 and 知 at 14, after the 11 columns of "    結果 = ".
            self.assertEqual(found, [("stray '\\226'", 12, 12), ("stray '\\242'", 12, 12),
                                     ("stray '\\222'", 14, 14), ("'m' was not declared", 14, 14)],
                             log.decode())

    def test_gcc_labels_under_the_marks_stand_under_the_ranges_in_japanese_names(self):
        # GCC labels each operand of a binary operator with its type: bars down from the range,
        # the texts on one line where they fit, else stacked, the rightmost first.
        if not shutil.which("g++"):
            self.skipTest("GCC is not installed")
        with e2e.Case() as c:
            c.write("APP.JCP", e2e.sjis(
                "ｓｔｒｕｃｔ 長い名前の型 { // VeryLongTypeName\n    int w;\n};\nint main() {\n"
                "    長い名前の型 甲; // a\n    整数 乙; // b\n    乙 = 甲 + 乙;\n    乙 = 乙 + 甲;\n"
                "    return 乙;\n}\n"))
            r = c.run("--line-markers", "--name-map", "app.map", "APP.JCP")
            self.assertEqual(r.rc, 0, r.out)
            p = subprocess.run(["g++", "-fsyntax-only", "-fdiagnostics-color=never", "APP.CPP"],
                               cwd=c.src, env=dict(os.environ, LC_ALL="C"),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if b"|   int" not in p.stdout:
                self.skipTest("this GCC labels no operands")
            code, log, err = Filter(c).run("--restore-names", "app.map", stdin=p.stdout)
            self.assertEqual((code, err), (0, b""))
            lines = log.decode("utf-8").splitlines()

            def block(line):
                at = next(i for i, s in enumerate(lines) if s.startswith("APP.JCP:%d:13:" % line))
                return lines[at + 1:at + 6]

            self.assertEqual(block(7), ["    7 |     乙 = 甲 + 乙;",
                                        "      |          ~~ ^ ~~",
                                        "      |          |    |",
                                        "      |          |    整数",
                                        "      |          長い名前の型"])
            # Where both fit, they stand on one line, each under its bar.
            self.assertEqual(block(8)[:4], ["    8 |     乙 = 乙 + 甲;",
                                            "      |          ~~ ^ ~~",
                                            "      |          |    |",
                                            "      |          整数 長い名前の型"])


class Text(unittest.TestCase):
    def test_whole_identifiers_only(self):
        with e2e.Case() as c:
            c.write("app.map", map_text(NAMES + [("variable", "エックス", "x", "A.JHP:2")]))
            text = ("count counter count2 recount _count count_ Count\r\n"
                    "count.size() count->x total(count)+1 x-1\r\n"
                    "0x1F 1.x 0x1count ‘count’ 'count' 個数count\r\n").encode()
            expected = ("個数 counter count2 recount _count count_ Count\r\n"
                        "個数.size() 個数->エックス 合計(個数)+1 エックス-1\r\n"
                        "0x1F 1.x 0x1count ‘個数’ '個数' 個数個数\r\n").encode()
            f = Filter(c)
            self.assertEqual(f.run("--restore-names", "app.map", stdin=text), (0, expected, b""))
            c.write("a.log", text)
            c.write("-odd.log", b"int\n")
            self.assertEqual(f.run("--restore-names=app.map", "a.log", "-", "--", "-odd.log",
                                   stdin=b"main"),
                             (0, expected + "主".encode() + "整数\n".encode(), b""))
            # A filter: no banner, no working files.
            self.assertEqual(c.tmp_files(), [])
            self.assertEqual(sorted(os.listdir(c.src)), ["-odd.log", "a.log", "app.map"])

    def test_a_shared_name_stays_and_is_listed_once(self):
        with e2e.Case() as c:
            c.write("app.map", map_text([("variable", "乙", "dup", "A.JCP:1"),
                                         ("variable", "丙", "dup", "B.JCP:1"),
                                         ("variable", "乙", "dup", "C.JCP:1"),
                                         ("variable", "個数", "count", "A.JCP:2")]))
            c.write("a.log", b"dup count dup\n")
            rc, out, err = Filter(c).run("--restore-names", "app.map", "a.log", "a.log")
            self.assertEqual((rc, out), (0, "dup 個数 dup\n".encode() * 2))
            self.assertEqual(err, "sovra: app.map: dup is shared by 乙, 丙; left as it is\n"
                             .encode())


class Errors(unittest.TestCase):
    USAGE = b"Usage: sovra --restore-names MAP [FILE...]\n"

    def test_unreadable_map_or_file(self):
        with e2e.Case() as c:
            c.write("app.map", map_text(NAMES))
            c.write("a.log", b"count\n")
            c.write("bad.map", b"type\t\xe7\x82\xb9\tPoint\t\n")
            os.mkdir(c.path("dir"))
            f = Filter(c)
            self.assertEqual(f.run("--restore-names", "none.map", "a.log"),
                             (1, b"", b"sovra: none.map: No such file or directory\n"))
            self.assertEqual(f.run("--restore-names", "bad.map", "a.log"),
                             (1, b"", b"sovra: bad.map: not a name map (no header line)\n"))
            c.write("bad.map", map_text(NAMES) + b"type\tPoint\n")
            self.assertEqual(f.run("--restore-names", "bad.map", "a.log"),
                             (1, b"", b"sovra: bad.map:7: not a line of a name map\n"))
            # The other files are still restored.
            self.assertEqual(f.run("--restore-names", "app.map", "none.log", "a.log", "dir"),
                             (1, "個数\n".encode(), b"sovra: none.log: No such file or directory\n"
                              b"sovra: dir: Is a directory\n"))

    def test_unwritable_output(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with e2e.Case() as c, open("/dev/full", "wb") as full:
            c.write("app.map", map_text(NAMES))
            p = subprocess.run([c.exe, "--restore-names", "app.map"], cwd=c.src, input=b"count",
                               stdout=full, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual((p.returncode, p.stderr),
                             (1, b"sovra: standard output: No space left on device\n"))

    def test_usage_errors(self):
        with e2e.Case() as c:
            c.write("app.map", map_text(NAMES))
            f = Filter(c)
            missing = b"sovra: missing name map after --restore-names\n" + self.USAGE
            for args in (["--restore-names"], ["--restore-names="]):
                with self.subTest(args=args):
                    self.assertEqual(f.run(*args), (2, b"", missing))
            self.assertEqual(f.run("--restore-names", "app.map", "-q"),
                             (2, b"", b"sovra: unknown option: -q\n" + self.USAGE))


if __name__ == "__main__":
    e2e.main()
