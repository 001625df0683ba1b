"""A build step that keeps no stale output and reports every failure: the up-to-date rule to the
nanosecond, the exit status after each kind of failure, no wait for a key, and the README's
Makefile recipe driven by real make."""
import os
import re
import resource
import shutil
import signal
import subprocess
import time
import unittest

import e2e

NANDEKA = "なんでか　"


def out(*lines):
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


def mtime_ns(path):
    return os.stat(path).st_mtime_ns


def set_mtime_ns(path, ns):
    os.utime(path, ns=(ns, ns))


def limit_file_size(size):
    """A preexec_fn: files may grow to SIZE bytes, and a write past that fails (EFBIG)."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return apply


UTIL = "整数 値; // Value\n"
MAIN = '#include "UTIL.JHP"\n値 = 1;\n'


class UpToDate(unittest.TestCase):
    def test_kept_when_it_holds_the_translation_whatever_the_times(self):
        """Source, header and configuration, each moved against the output it goes into: an
        output of other bytes is rewritten, one of the same bytes kept, and dated after every
        input, as make reads the times."""
        with e2e.Case() as c:
            c.write("UTIL.JHP", UTIL)
            c.write("MAIN.JCP", MAIN)
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching UTIL.JHP", "searching MAIN.JCP")))
            cpp = c.path("MAIN.CPP")
            good = c.read("MAIN.CPP")
            kata = os.path.join(c.exe_dir, "JP_KATA.CFG")
            inputs = [c.path("MAIN.JCP"), c.path("UTIL.JHP")] + [
                os.path.join(c.exe_dir, n) for n in e2e.CONFIG_FILES]
            for moved, delta in (("MAIN.JCP", -1), ("MAIN.JCP", 0), ("MAIN.JCP", 300_000_000),
                                 ("UTIL.JHP", 1), (kata, 1), (kata, -1)):
                for content in (b"old\r\n", good):
                    kept = content == good
                    with self.subTest(moved=os.path.basename(moved), delta=delta, kept=kept):
                        with open(cpp, "wb") as f:
                            f.write(content)
                        # All in the past, the header's output as old as the source's.
                        before = time.time_ns() - 10 * 10**9
                        for path in inputs:
                            set_mtime_ns(path, before - 10**9)
                        set_mtime_ns(c.path(moved), before + delta)
                        for name in ("MAIN.CPP", "UTIL.HPP"):
                            set_mtime_ns(c.path(name), before)
                        r = c.run("MAIN.JCP")
                        self.assertEqual(r.rc, 0)
                        self.assertEqual(r.out.endswith(b"No update [MAIN.JCP]\n"), kept, r.out)
                        self.assertEqual(c.read("MAIN.CPP"), good)
                        after = mtime_ns(cpp)
                        self.assertGreater(after, os.stat(c.path(moved)).st_mtime_ns)
                        if kept and delta < 0:
                            self.assertEqual(after, before, "a time that is right stays")

    def test_a_header_edit_reaches_its_includer(self):
        with e2e.Case() as c:
            c.write("UTIL.JHP", UTIL)
            c.write("MAIN.JCP", MAIN)
            self.assertEqual(c.run("MAIN.JCP").rc, 0)
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "util.hpp"\nValue = 1;\n'))
            before = mtime_ns(c.path("MAIN.CPP"))
            c.write("UTIL.JHP", "整数 値; // Amount\n")
            set_mtime_ns(c.path("UTIL.JHP"), before)  # within the same instant
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching UTIL.JHP", "searching MAIN.JCP")))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "util.hpp"\nAmount = 1;\n'))
            self.assertEqual(c.read("UTIL.HPP"), e2e.sjis("int Amount;" + " " * 30 + "//  値\n"))
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching UTIL.JHP", "No update [UTIL.JHP]",
                                                    "searching MAIN.JCP", "No update [MAIN.JCP]")))


class NotARegularFile(unittest.TestCase):
    def test_directories_and_fifos(self):
        """None of them is read or replaced, none holds the run, and each makes the status 1."""
        cases = (
            # (what is made in place of a file, the messages after the banner)
            ("MAIN.CPP", "dir", ["searching UTIL.JHP", "searching MAIN.JCP",
                                 NANDEKA + "MAIN.CPP"]),
            ("MAIN.CPP", "fifo", ["searching UTIL.JHP", "searching MAIN.JCP",
                                  NANDEKA + "MAIN.CPP"]),
            ("UTIL.JHP", "dir", ["MAIN.JCP(1):Not defined file [UTIL.JHP]",
                                 "searching MAIN.JCP"]),
            ("UTIL.JHP", "fifo", ["Open SourceFile Err UTIL.JHP ", "searching MAIN.JCP"]),
            ("MAIN.JCP", "dir", ["Open SourceFile Err MAIN.JCP "]),
            ("MAIN.JCP", "fifo", ["Open SourceFile Err MAIN.JCP "]),
        )
        for name, kind, messages in cases:
            with self.subTest(name=name, kind=kind), e2e.Case() as c:
                for other in ("MAIN.JCP", "UTIL.JHP"):
                    if other != name:
                        c.write(other, '#include "UTIL.JHP"\n' if other == "MAIN.JCP" else "")
                if kind == "dir":
                    os.mkdir(c.path(name))
                else:
                    os.mkfifo(c.path(name))
                r = c.run("MAIN.JCP")
                self.assertEqual((r.rc, r.out), (1, out(*messages)))
                self.assertEqual(c.tmp_files(), [])
                if name == "MAIN.CPP":
                    self.assertFalse(os.path.isfile(c.path(name)))


class Failures(unittest.TestCase):
    def previous_outputs(self, c):
        c.write("UTIL.JHP", UTIL)
        c.write("MAIN.JCP", MAIN)
        self.assertEqual(c.run("MAIN.JCP").rc, 0)
        # Outputs that are stale, so that a run would rewrite them.
        for name in ("MAIN.CPP", "UTIL.HPP"):
            c.write(name, "// stale\n")
        return {n: c.read(n) for n in ("MAIN.CPP", "UTIL.HPP")}

    def assert_outputs(self, c, outputs):
        for name, content in outputs.items():
            self.assertEqual(c.read(name), content, name)
        self.assertEqual([n for n in os.listdir(c.src) if n.startswith(".")], [])

    def test_working_files_that_can_not_be_written_leave_every_output_as_it_was(self):
        with e2e.Case() as c:
            outputs = self.previous_outputs(c)
            none = os.path.join(c.tmp, "none") + "/"
            r = c.run("MAIN.JCP", env={"TMP": none})
            self.assertEqual((r.rc, r.out),
                             (1, out("Work Directory Make Err %s: No such file or directory" % none)))
            self.assert_outputs(c, outputs)

    def test_a_full_tmp_leaves_every_output_as_it_was(self):
        with e2e.Case() as c:
            outputs = self.previous_outputs(c)
            kata = os.path.getsize(os.path.join(c.exe_dir, "JP_KATA.CFG"))
            # The dictionary of the type constants does not fit.
            r = c.run("MAIN.JCP", preexec_fn=limit_file_size(kata // 2))
            self.assertEqual(r.rc, 1)
            # The dictionary's first records are still in stdio's buffer: its close fails.
            self.assertRegex(r.out, re.escape(c.tmp.encode()) + rb"/sovra-\w{6}/TMP1\.\$\$\$")
            self.assertIn(b"Close Err (", r.out)
            self.assertNotIn(b"searching MAIN.JCP\nNo update", r.out)
            self.assert_outputs(c, outputs)

    def test_records_held_back_that_can_not_be_written_fail_the_run(self):
        """The dictionaries' records reach their files before the run's last output: records
        that do not fit leave that output as it was and fail the run."""
        with e2e.Case() as c:
            os.makedirs(c.path("d"))
            # Each record names its place by this path: the records outgrow the limit below,
            # the constants and the output do not.
            src = "d/../" * 20 + "MAIN.JCP"
            names = ("個数", "長さ", "高さ", "幅", "重さ")
            decls = "".join(f"整数 {w}; // Value{i}\n" for i, w in enumerate(names))
            c.write("MAIN.JCP", decls)
            self.assertEqual(c.run(src).rc, 0)
            before = c.read("MAIN.CPP")
            c.write("MAIN.JCP", decls.replace("Value", "Other"))
            c.touch("MAIN.JCP", 10)
            r = c.run(src, preexec_fn=limit_file_size(450))
            self.assertEqual(r.rc, 1)
            self.assertIn(b"Close Err (", r.out)
            self.assertEqual(c.read("MAIN.CPP"), before)
            self.assertEqual(c.run(src).rc, 0)
            self.assertIn(b"Other", c.read("MAIN.CPP"))

    def test_an_output_that_can_not_be_written_ends_its_pass_with_one_message(self):
        with e2e.Case() as c:
            outputs = self.previous_outputs(c)
            big = "値 = 1;\n" * 40000  # far more than the limit below, and than stdio buffers
            c.write("MAIN.JCP", '#include "UTIL.JHP"\n' + big)
            c.touch("MAIN.JCP", 10)
            util = mtime_ns(c.path("UTIL.HPP"))
            r = c.run("MAIN.JCP", preexec_fn=limit_file_size(64 * 1024))
            self.assertEqual(r.rc, 1)
            lines = r.out.split(b"\n")
            errors = [line for line in lines if b"Err (MAIN.CPP)" in line]
            self.assertEqual(len(errors), 1, r.out[:400])
            self.assertIn(errors[0], (b"Write Err (MAIN.CPP)", b"Close Err (MAIN.CPP)"))
            self.assertNotEqual(mtime_ns(c.path("UTIL.HPP")), util, "that one fitted")
            self.assert_outputs(c, {"MAIN.CPP": outputs["MAIN.CPP"]})

    def test_a_failed_write_to_standard_output(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            with open("/dev/full", "wb") as full:
                r = c.run("MAIN.JCP", stdout=full)
            self.assertEqual(r.rc, 1)
            self.assertEqual(c.read("MAIN.CPP"), b"x = 1;\r\n")

    def test_statuses_of_reports_and_failures(self):
        cases = (
            ("未定義 = 1;\n", 0),  # an undefined symbol is a report
            ('#include "NONE.JHP"\n', 1),
            ('#include "none.h"\n#include <x.jhp>\n', 0),  # not processed, as designed
        )
        for text, status in cases:
            with self.subTest(text=text), e2e.Case() as c:
                c.write("MAIN.JCP", text)
                self.assertEqual(c.run("MAIN.JCP").rc, status)


class Permissions(unittest.TestCase):
    """Files the user of a run may not read or write. Root passes over file modes, so under root
    (as CI runs) the runs go on as nobody."""

    def test_each_file_refused_fails_the_run_and_keeps_the_outputs_it_would_replace(self):
        gnu_read = "%s: error: cannot be read: Permission denied"
        gnu_written = "%s: error: cannot be written: Permission denied"
        cases = (
            # (what the user may not touch, its mode, messages after the banner, standard error
            # of --diagnostics gnu, the previous outputs left as they were)
            ("MAIN.JCP", 0o000, ["Open SourceFile Err MAIN.JCP "], [gnu_read % "MAIN.JCP"],
             ("MAIN.CPP", "UTIL.HPP")),
            ("UTIL.JHP", 0o000, ["Open SourceFile Err UTIL.JHP ", "searching MAIN.JCP",
                                 "MAIN.JCP(2):undefined symbol 値"],
             [gnu_read % "UTIL.JHP", "MAIN.JCP:2:1: warning: undefined symbol '値'"], ("UTIL.HPP",)),
            ("MAIN.CPP", 0o444, ["searching UTIL.JHP", "searching MAIN.JCP", NANDEKA + "MAIN.CPP"],
             [gnu_written % "MAIN.CPP"], ("MAIN.CPP",)),
            # No run begins without its working directory.
            ("TMP", 0o555, ["Work Directory Make Err {t}/: Permission denied"],
             ["{t}/: error: no working directory can be made here: Permission denied"],
             ("MAIN.CPP", "UTIL.HPP")),
            # An output is replaced through a new file beside it.
            (".", 0o555, ["searching UTIL.JHP", NANDEKA + "UTIL.HPP", "searching MAIN.JCP",
                          NANDEKA + "MAIN.CPP"],
             [gnu_written % "UTIL.HPP", gnu_written % "MAIN.CPP"], ("MAIN.CPP", "UTIL.HPP")),
        )
        for name, mode, messages, gnu, kept in cases:
            with self.subTest(name=name, mode=oct(mode)), e2e.Case() as c:
                c.open_to_others()
                as_user = e2e.unprivileged()
                c.write("UTIL.JHP", UTIL)
                c.write("MAIN.JCP", MAIN)
                # The previous outputs are the user's, and stale.
                self.assertEqual(c.run("MAIN.JCP", preexec_fn=as_user).rc, 0)
                for output in ("MAIN.CPP", "UTIL.HPP"):
                    c.write(output, "// stale\n")
                before = {n: c.read(n) for n in ("MAIN.CPP", "UTIL.HPP")}
                path = c.tmp if name == "TMP" else c.path(name)
                os.chmod(path, mode)
                try:
                    r = c.run("--diagnostics", "gnu", "MAIN.JCP", preexec_fn=as_user,
                              stderr_ok=True)
                finally:
                    os.chmod(path, 0o777 if os.path.isdir(path) else 0o644)
                # Standard output keeps the lines that are no report or error.
                self.assertEqual((r.rc, r.out),
                                 (1, out(*(m for m in messages if m.startswith("searching")))))
                self.assertEqual(r.err.decode("cp932"),
                                 "".join(g.format(t=c.tmp) + "\n" for g in gnu))
                for n in kept:
                    self.assertEqual(c.read(n), before[n], n)
                self.assertEqual(sorted(os.listdir(c.src)),
                                 ["MAIN.CPP", "MAIN.JCP", "UTIL.HPP", "UTIL.JHP"])
                self.assertEqual(c.tmp_files(), [])


    def test_an_unwritable_tmp_is_told_why(self):
        with e2e.Case() as c:
            c.open_to_others()
            c.write("MAIN.JCP", "x = 1;\n")
            os.chmod(c.tmp, 0o555)
            try:
                r = c.run("--diagnostics", "gnu", "MAIN.JCP", preexec_fn=e2e.unprivileged(),
                          stderr_ok=True)
            finally:
                os.chmod(c.tmp, 0o777)
            self.assertEqual((r.rc, r.out), (1, e2e.BANNER))
            self.assertEqual(r.err, ("%s/: error: no working directory can be made here: "
                                     "Permission denied\n" % c.tmp).encode())
            self.assertEqual(os.listdir(c.src), ["MAIN.JCP"])


class HeaderOutputs(unittest.TestCase):
    """Headers' new outputs are made while the run goes on with the next file; what the run
    prints, writes and leaves is what it would be, made one after another."""

    def test_a_header_output_that_can_not_be_written_is_reported_in_its_place(self):
        with e2e.Case() as c:
            c.write("A.JHP", "// a\n")
            c.write("BIG.JHP", "// 大きい\n" * 300)  # past the limit below, unlike the rest
            c.write("C.JHP", "// c\n")
            c.write("MAIN.JCP", '#include "A.JHP"\n#include "BIG.JHP"\n#include "C.JHP"\n')
            for quiet, expected in (
                    ((), out("searching A.JHP", "be carefull", "searching BIG.JHP",
                             "Close Err (BIG.HPP)", "searching C.JHP", "searching MAIN.JCP")),
                    (("-q",), e2e.out("Close Err (BIG.HPP)\n"))):
                with self.subTest(quiet=quiet):
                    for name in ("A.HPP", "C.HPP", "MAIN.CPP"):
                        if c.exists(name):
                            os.remove(c.path(name))
                    r = c.run(*quiet, "MAIN.JCP", preexec_fn=limit_file_size(1500))
                    self.assertEqual((r.rc, r.out), (1, expected))
                    self.assertEqual(sorted(n for n in os.listdir(c.src) if "HPP" in n or
                                            "CPP" in n), ["A.HPP", "C.HPP", "MAIN.CPP"])
                    self.assertEqual(c.read("C.HPP"), e2e.sjis("// c\n"))

    def test_the_outputs_are_in_place_before_the_sources_and_each_name_is_made_once(self):
        with e2e.Case() as c:
            includes = "".join('#include "H%d.JHP"\n' % i for i in range(100))
            for i in range(100):
                c.write("H%d.JHP" % i, "// %d\n" % i)
            # Two headers whose outputs are one file where names are looked up ignoring case:
            # the second replaces the first one's, as its last write would where the file
            # system ignores case.
            c.write("ONE.JHP", "// upper\n")
            c.write("one.jhp", "// lower\n")
            c.write("MAIN.JCP", includes + '#include "ONE.JHP"\n#include "one.jhp"\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertTrue(r.out.endswith(e2e.out(
                "searching ONE.JHP\nsearching one.jhp\nbe carefull\nsearching MAIN.JCP\n")),
                r.out[-200:])
            self.assertEqual(c.read("ONE.HPP"), e2e.sjis("// lower\n"))
            self.assertFalse(c.exists("one.HPP"))
            main = mtime_ns(c.path("MAIN.CPP"))
            for i in range(100):
                self.assertEqual(c.read("H%d.HPP" % i), e2e.sjis("// %d\n" % i))
                self.assertLessEqual(mtime_ns(c.path("H%d.HPP" % i)), main)


class NoKeyWait(unittest.TestCase):
    def test_a_failed_output_on_a_terminal_ends_without_a_key(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            os.mkdir(c.path("MAIN.CPP"))
            status, text = e2e.run_on_terminal(c, ["MAIN.JCP"])
            self.assertEqual(status, 1)
            self.assertIn(e2e.out(NANDEKA + "MAIN.CPP"), text)


def readme_makefile():
    with open(os.path.join(e2e.SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        text = f.read()
    return re.search(r"```make\n(.*?)```", text, re.S).group(1)


class Make(unittest.TestCase):
    def make(self, c, *args):
        env = {k: v for k, v in os.environ.items() if k not in ("TMP", "MAKEFLAGS", "MFLAGS")}
        p = subprocess.run(["make", "-f", "Makefile", "SOVRA=" + c.exe, *args], cwd=c.src,
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        return p.returncode, p.stdout.decode("cp932", errors="replace")

    def test_the_readme_recipe_builds_the_example(self):
        for tool in ("make", "c++"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed")
        with e2e.Case() as c:
            shutil.rmtree(c.src)
            shutil.copytree(os.path.join(e2e.SOURCE_DIR, "examples", "shapes"), c.src)
            with open(c.path("Makefile"), "w") as f:
                f.write(readme_makefile())
            rc, log = self.make(c)
            self.assertEqual(rc, 0, log)
            self.assertEqual(log.count("searching MAIN.JCP"), 1, log)
            shapes = c.path("shapes")
            self.assertEqual(subprocess.run([shapes], stdout=subprocess.PIPE).stdout,
                             b"total 72\n")
            self.assertEqual(self.make(c, "-q")[0], 0, "nothing left to do")
            # A header edit, in the same second: translated and built once, then nothing to do.
            header = c.path("inc/util.jhp")
            with open(header, "rb") as f:
                text = f.read()
            with open(header, "wb") as f:
                f.write(text.replace(e2e.sjis("    整数 横;"), e2e.sjis("    長整数 横;")))
            set_mtime_ns(header, mtime_ns(c.path("MAIN.CPP")) + 1)
            rc, log = self.make(c)
            self.assertEqual(rc, 0, log)
            self.assertEqual(log.count("searching MAIN.JCP"), 1, log)
            self.assertIn(b"    long x;", c.read("inc/util.hpp"))
            self.assertEqual(subprocess.run([shapes], stdout=subprocess.PIPE).stdout,
                             b"total 72\n")
            self.assertEqual(self.make(c, "-q")[0], 0, "nothing left to do")
            # A configuration edit counts too.
            kata = os.path.join(c.exe_dir, "JP_KATA.CFG")
            set_mtime_ns(kata, mtime_ns(c.path("MAIN.CPP")) + 1)
            self.assertEqual(self.make(c, "-q")[0], 1)
            # A header that is gone does not break the build: the run reports it.
            os.remove(header)
            rc, log = self.make(c)
            self.assertIn("Not defined file [util.jhp]", log)
            self.assertNotEqual(rc, 0)
            self.assertFalse(c.exists("MAIN.CPP"), "a failed step leaves no target behind")


class Ninja(unittest.TestCase):
    def test_ninja_reads_the_depfile(self):
        if not shutil.which("ninja"):
            self.skipTest("ninja is not installed")
        with e2e.Case() as c:
            with open(c.path("build.ninja"), "w") as f:
                f.write("rule sovra\n  command = %s --depfile $out.d $in\n"
                        "  depfile = $out.d\n  deps = gcc\n"
                        "build MAIN.CPP: sovra MAIN.JCP\n" % c.exe)
            c.write("UTIL.JHP", UTIL)
            c.write("MAIN.JCP", MAIN)
            env = {k: v for k, v in os.environ.items() if k != "TMP"}

            def ninja(*args):
                p = subprocess.run(["ninja", *args], cwd=c.src, env=env, timeout=120,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                return p.returncode, p.stdout.decode("cp932", errors="replace")

            rc, log = ninja()
            self.assertEqual(rc, 0, log)
            self.assertIn("no work to do", ninja()[1])
            c.write("UTIL.JHP", "整数 値; // Amount\n")
            set_mtime_ns(c.path("UTIL.JHP"), mtime_ns(c.path("MAIN.CPP")) + 10**6)
            rc, log = ninja()
            self.assertEqual(rc, 0, log)
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "util.hpp"\nAmount = 1;\n'))
            self.assertIn("no work to do", ninja()[1])


if __name__ == "__main__":
    e2e.main()
