"""What a Linux developer's tools read: paths with '/', quiet runs, GNU diagnostics, line
markers that compilers follow, the name map of a run."""
import os
import re
import shutil
import subprocess
import unittest

import e2e


def out(*lines):
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


class Paths(unittest.TestCase):
    def test_the_separator_added_to_an_include_directory(self):
        for directive in ("inc", "inc/", "inc\\"):
            with self.subTest(directive=directive), e2e.Case() as c:
                c.write("inc/UTIL.JHP", "未知;\n")
                c.write("MAIN.JCP", "//INCLUDE=%s\n#include \"UTIL.JHP\"\n" % directive)
                r = c.run("MAIN.JCP")
                self.assertEqual(r.rc, 0)
                # A separator the user wrote stays as written; the added one is '/'.
                path = "inc\\UTIL.JHP" if directive == "inc\\" else "inc/UTIL.JHP"
                self.assertEqual(r.out, out("searching %s" % path,
                                            "%s(1):undefined symbol 未知" % path,
                                            "searching MAIN.JCP"))


NOISY = {
    # A project whose run prints every kind of line: progress, reports, errors, the check.
    "inc/UTIL.JHP": "ｓｔｒｕｃｔ 点 { // Point\n",
    "MAIN.JCP": "//INCLUDE=inc\n#include \"UTIL.JHP\"\n#include \"NONE.JHP\"\n#include \"X\n"
                + "x;\n" * 20 + "ｓｔｒｕｃｔ 点 { // Point\n未知 = 1;\n",
}


def noisy(c):
    for name, text in NOISY.items():
        c.write(name, text)


class Quiet(unittest.TestCase):
    def test_only_reports_errors_and_findings_stay(self):
        with e2e.Case() as c:
            noisy(c)
            loud = c.run("MAIN.JCP")
            os.remove(c.path("MAIN.CPP"))
            for args in (["-q"], ["--quiet"]):
                with self.subTest(args=args):
                    r = c.run(*args, "MAIN.JCP")
                    self.assertEqual(r.rc, loud.rc)
                    kept = [line for line in loud.out.split(b"\n")
                            if not line.startswith((b"SOVRA Version", b"searching ",
                                                    b"No update ", b"be carefull"))]
                    self.assertEqual(r.out.split(b"\n"), kept)
                    self.assertEqual(r.out, out("MAIN.JCP(3):Not defined file [NONE.JHP]",
                                                "MAIN.JCP(4):include line Err",
                                                "MAIN.JCP(26):undefined symbol 未知",
                                                "Same Word [点] in [inc/UTIL.JHP(1)] & "
                                                "[MAIN.JCP(25)]")[len(e2e.BANNER):])
                    os.remove(c.path("MAIN.CPP"))


GNU_LINE = re.compile(r"^(?P<file>[^:]+):(?:(?P<line>\d+):(?:(?P<column>\d+):)?)? "
                      r"(?P<kind>warning|error|note): (?P<text>.+)$")


class Diagnostics(unittest.TestCase):
    def gnu_lines(self, err):
        lines = err.decode("utf-8").splitlines()
        parsed = [GNU_LINE.match(line) for line in lines]
        self.assertTrue(all(parsed), lines)
        return [(m["file"], m["line"] and int(m["line"]), m["column"] and int(m["column"]),
                 m["kind"], m["text"]) for m in parsed]

    def test_every_report_and_error_in_the_form_editors_read(self):
        with e2e.Case() as c:
            noisy(c)
            plain = c.run("MAIN.JCP")
            self.assertEqual(plain.err, b"")
            for name in ("MAIN.CPP", "inc/UTIL.HPP"):
                os.remove(c.path(name))
            r = c.run("--diagnostics", "gnu", "MAIN.JCP", env={"LC_ALL": "C.UTF-8"},
                      stderr_ok=True)
            self.assertEqual(r.rc, plain.rc)
            # The lines that are no report stay as they are, on standard output; each report
            # and error stands once, in its GNU form on standard error.
            progress = [line for line in plain.out.split(b"\n")
                        if line.startswith((b"SOVRA Version", b"searching ", b"be carefull"))]
            self.assertEqual(r.out, b"\n".join(progress) + b"\n")
            self.assertEqual(self.gnu_lines(r.err), [
                # The columns as GCC counts them: the header name's quote, the word.
                ("MAIN.JCP", 3, 10, "error",
                 "header NONE.JHP not found: No such file or directory"),
                ("MAIN.JCP", 4, 10, "warning", "include line without a quoted or bracketed name"),
                ("MAIN.JCP", 26, 1, "warning", "undefined symbol '未知'"),
                # The name in the second declaration's line, after ｓｔｒｕｃｔ.
                ("MAIN.JCP", 25, 14, "warning",
                 "type 点 declared again, first at inc/UTIL.JHP(1)"),
            ])
            # Both streams into one, as a terminal or a build log shows them.
            for name in ("MAIN.CPP", "inc/UTIL.HPP"):
                os.remove(c.path(name))
            merged = subprocess.run([c.exe, "--diagnostics", "gnu", "MAIN.JCP"], cwd=c.src,
                                    env=dict(os.environ, TMP=c.tmp + "/", LC_ALL="C.UTF-8"),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
            self.assertEqual(merged.count("未知".encode()), 1, merged)
            self.assertEqual(merged.count(b"NONE.JHP"), 1, merged)
            self.assertEqual(merged.split(b"\n")[:4], [
                e2e.BANNER.rstrip(), b"searching inc/UTIL.JHP",
                b"MAIN.JCP:3:10: error: header NONE.JHP not found: No such file or directory",
                b"MAIN.JCP:4:10: warning: include line without a quoted or bracketed name"])

    def test_files_that_can_not_be_read_or_written_give_the_systems_reason(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x;\n")
            os.mkdir(c.path("MAIN.CPP"))
            r = c.run("--diagnostics=gnu", "MAIN.JCP", "NONE.JCP", stderr_ok=True)
            self.assertEqual(r.rc, 1)
            self.assertEqual(self.gnu_lines(r.err), [
                ("MAIN.CPP", None, None, "error", "cannot be written: Is a directory"),
                ("NONE.JCP", None, None, "error", "cannot be read: No such file or directory"),
            ])


class Columns(unittest.TestCase):
    # After a tab, full-width text, a literal, half-width kana and Greek (ambiguous in width: one
    # column): the word's column as GCC gives it for the same line.
    LINE = "\tx = \"あｱ\"[0] + αβ + 未知;\n"

    def test_the_columns_are_gccs_in_shift_jis_and_in_utf8(self):
        if not shutil.which("gcc"):
            self.skipTest("gcc is not installed")
        with e2e.Case() as c:
            with open(c.path("line.c"), "w", encoding="utf-8") as f:
                f.write("int x, αβ; void f(void) {\n" + self.LINE + "}\n")
            p = subprocess.run(["gcc", "-fsyntax-only", "line.c"], cwd=c.src,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            gcc = re.search(r"line\.c:2:(\d+): error: \S+ undeclared", p.stdout.decode())
            self.assertTrue(gcc, p.stdout)
            c.write("MAIN.JCP", "整数 横; // x\n" + self.LINE)
            with open(c.path("U.JCP"), "wb") as f:
                f.write(("整数 横; // x\n" + self.LINE).encode("utf-8"))
            for args in (("MAIN.JCP",), ("--input-charset", "utf-8", "U.JCP")):
                with self.subTest(args=args):
                    r = c.run("--diagnostics", "gnu", *args, env={"LC_ALL": "C.UTF-8"},
                              stderr_ok=True)
                    self.assertIn(":2:%s: warning: undefined symbol '未知'\n" % gcc.group(1),
                                  r.err.decode("utf-8"))
                    self.assertIn(":2:24: warning: undefined symbol 'αβ'\n",
                                  r.err.decode("utf-8"))


class LineMarkers(unittest.TestCase):
    def compile_error(self, cwd, cpp, *args):
        p = subprocess.run(["c++", "-fsyntax-only", *args, cpp], cwd=cwd,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertNotEqual(p.returncode, 0)
        return p.stdout.decode("utf-8", errors="replace")

    def test_the_compiler_points_at_the_japanese_source(self):
        """Markers name each file as the run named it, from where it started: a compiler run
        there opens them, under -o too; absolute ones serve a compiler that runs elsewhere."""
        if not shutil.which("c++"):
            self.skipTest("c++ is not installed")
        with e2e.Case() as c:
            # A deliberate error on line 2 of the header, found through //INCLUDE=hdr.
            c.write("hdr/UTIL.JHP", "整数 値; // value\n整数 倍(整数 引数) { return 引数 * ; }\n")
            c.write("MAIN.JCP", "//INCLUDE=hdr\n#include \"UTIL.JHP\"\n整数 主() {\n"
                    "    値 = 1;\n    return 値;\n}\n")
            self.assertEqual(c.run("--header-names=include", "MAIN.JCP").rc, 0)
            log = self.compile_error(c.src, "MAIN.CPP", "-Ihdr")
            self.assertRegex(log, r"(?m)^hdr/util\.hpp:2:\d+: error")
            absolute = os.path.realpath(c.src) + "/"
            cases = (
                # (options, where the compiler runs, the output from there, its include
                # directory, the path the markers give before each source's name)
                (["--line-markers"], "", "MAIN.CPP", "hdr", ""),
                (["--line-markers", "-o", "out"], "", "out/MAIN.CPP", "out/hdr", ""),
                (["--line-markers=relative", "-o", "out"], "", "out/MAIN.CPP", "out/hdr", ""),
                (["--line-markers=absolute", "-o", "out"], "out", "MAIN.CPP", "hdr", absolute),
            )
            for options, where, cpp, inc, prefix in cases:
                with self.subTest(options=options):
                    r = c.run("--header-names=include", *options, "MAIN.JCP")
                    self.assertEqual(r.rc, 0, r.out)
                    cwd = os.path.join(c.src, where)
                    with open(os.path.join(cwd, cpp), "rb") as f:
                        self.assertEqual(f.readline(), b'#line 1 "%sMAIN.JCP"\r\n' % prefix.encode())
                    header = prefix + "hdr/UTIL.JHP"
                    log = self.compile_error(cwd, cpp, "-I" + inc)
                    self.assertRegex(log, r"(?m)^%s:2:\d+: error" % re.escape(header))
                    # The path in the message opens the header, from where the compiler ran.
                    with open(os.path.join(cwd, header), "rb") as f:
                        self.assertEqual(f.read().split(b"\r\n")[1][:4], e2e.sjis("整数"))


    def test_the_debugger_shows_the_japanese_source_line(self):
        """A program built under -o from where the run started aborts in a function named in
        Japanese: gdb names the header and shows its line, and the caller's."""
        if not shutil.which("c++") or not shutil.which("gdb"):
            self.skipTest("c++ or gdb is not installed")
        with e2e.Case() as c:
            c.write("hdr/UTIL.JHP", "#include <cstdlib>\n整数 回数; // count\n"
                    "無し 停止() { // stop\n    回数 = 1;\n    abort();\n}\n")
            c.write("MAIN.JCP", '//INCLUDE=hdr\n#include "UTIL.JHP"\nint main() {\n    停止();\n}\n')
            r = c.run("--line-markers", "--header-names=include", "-o", "out", "MAIN.JCP")
            self.assertEqual(r.rc, 0, r.out)
            p = subprocess.run(["c++", "-g", "-O0", "-Iout/hdr", "out/MAIN.CPP", "-o", "prog"],
                               cwd=c.src, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(p.returncode, 0, p.stdout)
            def gdb(*commands):
                args = ["gdb", "-batch", "-nx", "-ex", "run"]
                for command in commands:
                    args += ["-ex", command]
                return subprocess.run(args + ["./prog"], cwd=c.src, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=120, env=dict(os.environ, LC_ALL="C")).stdout
            trace = gdb("bt")
            stop = re.search(rb"#(\d+) .* in stop \(\) at hdr/UTIL\.JHP:5\n", trace)
            main = re.search(rb"#(\d+) .* in main \(\) at (\S*/)?MAIN\.JCP:4\n", trace)
            self.assertTrue(stop and main, trace)
            gdb = gdb("frame " + stop.group(1).decode(), "frame " + main.group(1).decode())
            # The lines gdb shows are the sources' own, as they are on disk.
            self.assertIn(b"\n5\t    abort();\n", gdb)
            self.assertIn(b"\n4\t" + e2e.sjis("    停止();").rstrip(b"\r\n") + b"\n", gdb)
            self.assertNotIn(b"No such file", gdb.split(b"in stop ()")[1])


class NameMap(unittest.TestCase):
    def test_the_map_of_a_project_with_headers_and_constants(self):
        with e2e.Case(kata="整数,int\n", hen="印字,printf\n") as c:
            c.write("inc/SHAPE.JHP", "ｓｔｒｕｃｔ 点 { // Point\n整数 横; // x\n};\n")
            c.write("MAIN.JCP", "//INCLUDE=inc\n#include \"SHAPE.JHP\"\n点 原点; // origin\n")
            r = c.run("--name-map", "out/app.map", "--depfile", "MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 1)  # no directory is made for a file the call names
            self.assertIn(b"Name Map Write Err out/app.map\n", r.out)
            r = c.run("--name-map", "app.map", "--depfile", "MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 0, r.out)
            self.assertEqual(c.read("app.map").decode("utf-8"),
                             "kind\tjapanese\tascii\tdeclared\n"
                             "constant\t整数\tint\t\n"
                             "type\t点\tPoint\tinc/SHAPE.JHP:1\n"
                             "constant\t印字\tprintf\t\n"
                             "variable\t横\tx\tinc/SHAPE.JHP:2\n"
                             "variable\t原点\torigin\tMAIN.JCP:3\n"
                             # Each file translated, with its output, for the filter.
                             "file\tMAIN.JCP\tMAIN.CPP\t\n"
                             "file\tinc/SHAPE.JHP\tinc/SHAPE.HPP\t\n")
            self.assertTrue(c.read("MAIN.d").startswith(b"MAIN.CPP app.map: \\\n"))
            self.assertEqual([n for n in os.listdir(c.src) if n.startswith(".")], [])


if __name__ == "__main__":
    e2e.main()
