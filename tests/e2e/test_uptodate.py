"""The exact up-to-date rule as a build sees it: make after a header goes, comes back, can't be
read or has its output deleted; options and configuration as inputs by the bytes they give; edits
during a run and within one second; outputs dated in the future; no working directory where none
can be made; configuration files that are no regular files; signals from a closed pipe, ignored
ones, and early ones."""
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import time
import unittest

import e2e
from test_buildstep import mtime_ns, out, readme_makefile, set_mtime_ns
from test_privaterun import temp_outputs
from test_robustness import write_chain

SECOND = 10**9
UTIL = "整数 値; // value\n"
MAIN = '#include "UTIL.JHP"\n値 = 1;\n印字("値");\n'
# Every line a report, so that a run that rewrites the output stops in its output pass once
# standard output, a pipe nobody reads, is full.
REPORTED = "未定義 = 0;\n" * 40000


def age(c, seconds=10):
    """Dates every file of case c SECONDS back, so that the outputs written from now on are later
    than their inputs to the nanosecond, and a kept output's time is right as it stands."""
    t = time.time_ns() - seconds * SECOND
    for d, _, files in os.walk(c.root):
        for name in files:
            set_mtime_ns(os.path.join(d, name), t)


def env_of(c):
    env = {k: v for k, v in os.environ.items() if k not in ("TMP", "SYSERR")}
    env["TMP"] = c.tmp + "/"
    return env


def start(c, *args, stdout=subprocess.PIPE, preexec_fn=None):
    return subprocess.Popen([c.exe, *args], cwd=c.src, env=env_of(c), stdin=subprocess.DEVNULL,
                            stdout=stdout, stderr=subprocess.PIPE, preexec_fn=preexec_fn)


def outputs(c):
    found = {}
    for d, _, files in os.walk(c.src):
        for name in files:
            if name.upper().endswith((".CPP", ".HPP")) and not name.startswith("."):
                path = os.path.join(d, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, c.src)] = f.read()
    return found


def wait_for_temp_output(c, p):
    deadline = time.monotonic() + 60
    while not temp_outputs(c) and p.poll() is None and time.monotonic() < deadline:
        time.sleep(0.005)


def kept(printed, *sources):
    """What a run prints that keeps the outputs of SOURCES, from what a fresh run printed (where
    no report follows their searching lines)."""
    for source in sources:
        line = e2e.out("searching %s\n" % source)
        printed = printed.replace(line, line + e2e.out("No update [%s]\n" % source))
    return printed


def depfile_rule(text):
    """A depfile's rule, its prerequisites in a fixed order, and its empty targets as a set."""
    rule, *targets = text.rstrip("\n").split("\n\n")
    head, *prerequisites = rule.split(" \\\n ")
    return head, sorted(prerequisites), set(targets)


class Make(unittest.TestCase):
    """The README's recipe on the example, with real make and the compiler."""

    def setUp(self):
        for tool in ("make", "c++"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed")

    def project(self, c, makefile):
        shutil.rmtree(c.src)
        shutil.copytree(os.path.join(e2e.SOURCE_DIR, "examples", "shapes"), c.src)
        with open(c.path("Makefile"), "w") as f:
            f.write(makefile)

    def make(self, c, *args):
        env = {k: v for k, v in os.environ.items() if k not in ("TMP", "MAKEFLAGS", "MFLAGS")}
        p = subprocess.run(["make", "SOVRA=" + c.exe, *args], cwd=c.src, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        return p.returncode, p.stdout.decode("cp932", errors="replace")

    def assert_built(self, c):
        rc, log = self.make(c)
        self.assertEqual(rc, 0, log)
        self.assertEqual(log.count("searching MAIN.JCP"), 1, log)
        shapes = subprocess.run([c.path("shapes")], stdout=subprocess.PIPE, timeout=60)
        self.assertEqual(shapes.stdout, b"total 72\n")
        self.assertEqual(self.make(c, "-q")[0], 0, "nothing left to do")
        return log

    def test_a_missing_header_fails_every_build_until_it_is_back(self):
        recipe = readme_makefile()
        self.assertIn(".DELETE_ON_ERROR:\n", recipe)
        # Without the line make keeps the failed run's output, which its time marks as stale.
        for makefile, left in ((recipe, False),
                               (recipe.replace(".DELETE_ON_ERROR:\n", ""), True)):
            with self.subTest(delete_on_error=not left), e2e.Case() as c:
                self.project(c, makefile)
                self.assert_built(c)
                header = c.path("inc/util.jhp")
                saved = os.path.join(c.root, "util.jhp")
                os.rename(header, saved)
                for attempt in (1, 2):
                    rc, log = self.make(c)
                    self.assertNotEqual(rc, 0, log)
                    self.assertIn("MAIN.JCP(4):Not defined file [util.jhp]", log)
                    self.assertNotIn("up to date", log)
                    self.assertEqual(c.exists("MAIN.CPP"), left, attempt)
                    if left:
                        self.assertEqual(mtime_ns(c.path("MAIN.CPP")), 0, attempt)
                    self.assertNotEqual(self.make(c, "-q")[0], 0, "the build is not done")
                # Back with its old time.
                subprocess.run(["cp", "-p", saved, header], check=True, timeout=60)
                self.assert_built(c)

    def test_a_deleted_generated_header_is_made_again(self):
        with e2e.Case() as c:
            self.project(c, readme_makefile())
            self.assert_built(c)
            generated = c.read("inc/util.hpp")
            os.remove(c.path("inc/util.hpp"))
            self.assertNotEqual(self.make(c, "-q")[0], 0)
            log = self.assert_built(c)
            self.assertIn("No update [MAIN.JCP]", log)
            self.assertEqual(c.read("inc/util.hpp"), generated)


class Failures(unittest.TestCase):
    def test_an_unreadable_header_dates_the_target_at_the_epoch_until_it_can_be_read(self):
        with e2e.Case() as c:
            c.open_to_others()
            as_user = e2e.unprivileged()
            c.write("UTIL.JHP", UTIL)
            c.write("MAIN.JCP", MAIN)
            self.assertEqual(c.run("MAIN.JCP", preexec_fn=as_user).rc, 0)
            good = c.read("MAIN.CPP")
            util = mtime_ns(c.path("UTIL.HPP"))
            os.chmod(c.path("UTIL.JHP"), 0)
            r = c.run("MAIN.JCP", preexec_fn=as_user)
            self.assertEqual((r.rc, r.out), (1, out("Open SourceFile Err UTIL.JHP ",
                                                    "searching MAIN.JCP",
                                                    "MAIN.JCP(2):undefined symbol 値",
                                                    "MAIN.JCP(3):undefined symbol 値")))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(MAIN.replace("UTIL.JHP", "util.hpp")
                                                          .replace("印字", "printf")))
            self.assertEqual(mtime_ns(c.path("MAIN.CPP")), 0)
            self.assertEqual(mtime_ns(c.path("UTIL.HPP")), util, "neither written nor kept")
            os.chmod(c.path("UTIL.JHP"), 0o644)
            r = c.run("MAIN.JCP", preexec_fn=as_user)
            self.assertEqual((r.rc, r.out), (0, out("searching UTIL.JHP", "No update [UTIL.JHP]",
                                                    "searching MAIN.JCP")))
            self.assertEqual(c.read("MAIN.CPP"), good)
            self.assertGreaterEqual(mtime_ns(c.path("MAIN.CPP")), mtime_ns(c.path("UTIL.HPP")))


class DepFile(unittest.TestCase):
    def test_headers_that_were_not_read_stand_in_it(self):
        """Each keeps the build failing until it can be read: a prerequisite as the include line
        names it, and an empty target."""
        with e2e.Case() as c:
            c.open_to_others()
            c.write("MAIN.JCP", "".join('#include "%s.JHP"\n' % n
                                        for n in ("GONE", "DIR", "LOCK", "FIFO", "OK")))
            os.mkdir(c.path("DIR.JHP"))
            c.write("LOCK.JHP", "")
            os.chmod(c.path("LOCK.JHP"), 0)
            os.mkfifo(c.path("FIFO.JHP"))
            c.write("OK.JHP", "")
            r = c.run("--depfile", "MAIN.d", "MAIN.JCP", preexec_fn=e2e.unprivileged())
            self.assertEqual((r.rc, r.out), (1, out("MAIN.JCP(1):Not defined file [GONE.JHP]",
                                                    "MAIN.JCP(2):Not defined file [DIR.JHP]",
                                                    "Open SourceFile Err LOCK.JHP ",
                                                    "Open SourceFile Err FIFO.JHP ",
                                                    "searching OK.JHP", "searching MAIN.JCP")))
            exe = os.path.realpath(c.exe_dir)
            headers = ["GONE.JHP", "DIR.JHP", "LOCK.JHP", "FIFO.JHP", "OK.JHP", "OK.HPP"]
            self.assertEqual(depfile_rule(c.read("MAIN.d").decode()), (
                "MAIN.CPP:",
                sorted(["MAIN.JCP"] + headers + [exe + "/" + n for n in e2e.CONFIG_FILES]),
                {h + ":" for h in headers}))

    def test_a_header_too_deep_to_be_read_stands_in_it(self):
        def small_stack():
            hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
            resource.setrlimit(resource.RLIMIT_STACK, (512 * 1024, hard))

        with e2e.Case() as c:
            write_chain(c, 5000)  # deeper than that stack holds
            p = start(c, "--depfile", "MAIN.d", "MAIN.JCP", preexec_fn=small_stack)
            stdout, stderr = p.communicate(timeout=120)
            self.assertEqual((p.returncode, stderr), (1, b""))
            m = re.search(rb"\nH(\d+)\.JHP\(1\):include nesting too deep \[H(\d+)\.JHP\]\n",
                          stdout)
            self.assertTrue(m, stdout[:200])
            deepest = int(m.group(2))
            _, prerequisites, targets = depfile_rule(c.read("MAIN.d").decode())
            for i in range(deepest + 1):
                self.assertIn("H%d.JHP" % i, prerequisites)
                self.assertIn("H%d.JHP:" % i, targets)
            self.assertNotIn("H%d.JHP" % (deepest + 1), prerequisites, "never named")
            self.assertNotIn("H%d.HPP" % deepest, prerequisites, "never written")


def config_dirs(c):
    """A: the shipped configuration; B: the same but for other names of two words."""
    for d in ("A", "B"):
        os.mkdir(c.path(d))
        for name in e2e.CONFIG_FILES:
            with open(os.path.join(e2e.CONFIG_DIR, name), "rb") as f:
                text = f.read()
            if d == "B":
                text = text.replace(e2e.sjis("整数,int"), e2e.sjis("整数,long"))
                text = text.replace(e2e.sjis("印字,printf"), e2e.sjis("印字,puts"))
            c.write(os.path.join(d, name), text)


def utf8(text):
    return text.replace("\n", "\r\n").encode("utf-8")


OPTIONS = (
    # (the files' charset, the options of the run that made the tree, the options of the runs
    # after it, the sources whose outputs those keep)
    ("cp932", [], ["--keep-literals"], ["UTIL.JHP"]),
    ("cp932", [], ["--line-markers"], []),
    # Read as Shift JIS, the UTF-8 files are refused and nothing is made of them.
    ("utf-8", [], ["--input-charset", "utf-8"], []),
    ("cp932", ["--config-dir", "A"], ["--config-dir", "B"], []),
)


class Options(unittest.TestCase):
    """What the options and the configuration make of the sources counts, whatever the times:
    every input is dated before the outputs."""

    def check(self, charset, first, options, kept_sources):
        with e2e.Case() as fresh, e2e.Case() as c:
            for case in (fresh, c):
                encode = utf8 if charset == "utf-8" else e2e.sjis
                case.write("UTIL.JHP", encode(UTIL))
                case.write("MAIN.JCP", encode(MAIN))
                config_dirs(case)
                age(case)
            expected = fresh.run(*options, "MAIN.JCP")
            self.assertEqual(expected.rc, 0)
            wanted = outputs(fresh)
            self.assertEqual(c.run(*first, "MAIN.JCP").rc, 1 if charset == "utf-8" else 0)
            r = c.run(*options, "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, kept(expected.out, *kept_sources)))
            self.assertEqual(outputs(c), wanted)
            times = {name: mtime_ns(c.path(name)) for name in wanted}
            r = c.run(*options, "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, kept(expected.out, "UTIL.JHP", "MAIN.JCP")))
            for name, content in wanted.items():
                self.assertEqual(c.read(name), content, name)
            self.assertEqual({name: mtime_ns(c.path(name)) for name in wanted}, times)

    def test_an_option_or_configuration_added_rewrites_the_outputs_it_changes_once(self):
        for charset, first, options, kept_sources in OPTIONS:
            with self.subTest(first=first, options=options):
                self.check(charset, first, options, kept_sources)

    # The header's output of the tree, UTIL.HPP, has util.hpp's name in another letter case: it
    # gives way to util.hpp, which MAIN.CPP includes.
    def test_header_names_include_added_writes_the_header_output_under_its_include_name(self):
        self.check("cp932", [], ["--header-names=include"], ["MAIN.JCP"])


class Times(unittest.TestCase):
    def test_an_edit_during_the_run_leaves_the_new_translation_or_an_output_dated_stale(self):
        old = "整数 値; // value\n" + "値 = 未知 + 1;\n" * 40000
        # Longer, and written over without truncating first: whatever the run reads holds a
        # report every line, which keeps it in its output pass until the edit is in. (A run that
        # read the source in the instant it was empty could be done before the new text is in,
        # and then only make's comparison of the times would tell.)
        new = "整数 値; // other\n" + "値 = 未知 + 22;\n" * 40000
        with e2e.Case() as fresh, e2e.Case() as c:
            fresh.write("MAIN.JCP", new)
            self.assertEqual(fresh.run("MAIN.JCP").rc, 0)
            wanted = fresh.read("MAIN.CPP")

            def renamed():
                os.replace(c.write("NEW.JCP", new), c.path("MAIN.JCP"))

            def written_over():
                fd = os.open(c.path("MAIN.JCP"), os.O_WRONLY)
                with os.fdopen(fd, "wb") as f:
                    f.write(e2e.sjis(new))

            for edit in (renamed, written_over):
                for delay in (0, 0.001, 0.002, 0.004, 0.008, 0.016):
                    with self.subTest(edit=edit.__name__, delay=delay):
                        c.write("MAIN.JCP", old)
                        c.write("MAIN.CPP", "previous\n")
                        p = start(c, "MAIN.JCP")
                        time.sleep(delay)
                        edit()
                        _, stderr = p.communicate(timeout=60)
                        self.assertEqual(stderr, b"")
                        if c.read("MAIN.CPP") != wanted:
                            self.assertEqual(mtime_ns(c.path("MAIN.CPP")), 0,
                                             "a stale output that looks up to date")
                        r = c.run("MAIN.JCP")
                        self.assertEqual(r.rc, 0)
                        self.assertEqual(c.read("MAIN.CPP"), wanted)
                        self.assertNotEqual(mtime_ns(c.path("MAIN.CPP")), 0)

    def test_an_edit_within_the_second_of_the_output_is_seen(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", UTIL + "値 = 1;\n")
            age(c, 20)
            self.assertEqual(c.run("MAIN.JCP").rc, 0)
            t = (time.time_ns() // SECOND - 10) * SECOND
            set_mtime_ns(c.path("MAIN.JCP"), t)
            set_mtime_ns(c.path("MAIN.CPP"), t + SECOND // 2)
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching MAIN.JCP", "No update [MAIN.JCP]")))
            self.assertEqual(mtime_ns(c.path("MAIN.CPP")), t + SECOND // 2, "its time is right")
            c.write("MAIN.JCP", UTIL.replace("value", "other") + "値 = 1;\n")
            set_mtime_ns(c.path("MAIN.JCP"), t)
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching MAIN.JCP")))
            self.assertEqual(c.read("MAIN.CPP"),
                             e2e.sjis("int other;".ljust(41) + "//  値\nother = 1;\n"))
            self.assertGreater(mtime_ns(c.path("MAIN.CPP")), t + SECOND)

    def test_outputs_dated_in_the_future_are_brought_back_to_now(self):
        with e2e.Case() as c:
            c.write("UTIL.JHP", UTIL)
            c.write("MAIN.JCP", MAIN)
            age(c)
            self.assertEqual(c.run("MAIN.JCP").rc, 0)
            for edited in (True, False):
                with self.subTest(edited=edited):
                    for name in ("MAIN.CPP", "UTIL.HPP"):
                        set_mtime_ns(c.path(name), time.time_ns() + 86400 * SECOND)
                    if edited:
                        c.write("MAIN.JCP", MAIN.replace("1", "2"))
                    before = time.time_ns()
                    r = c.run("MAIN.JCP")
                    after = time.time_ns()
                    sources = ["UTIL.JHP"] + ([] if edited else ["MAIN.JCP"])
                    self.assertEqual((r.rc, r.out), (0, kept(
                        out("searching UTIL.JHP", "searching MAIN.JCP"), *sources)))
                    self.assertIn(b"value = 2;", c.read("MAIN.CPP"))
                    for name in ("MAIN.CPP", "UTIL.HPP"):
                        # A file's time is the kernel's, which may lag the clock by a tick.
                        self.assertTrue(before - SECOND < mtime_ns(c.path(name)) <= after, name)


class WorkDir(unittest.TestCase):
    """Where TMP can't be written, no working directory is made, and none that lies there is
    taken instead."""

    def plant(self, c):
        c.write("MAIN.JCP", "x = 1;\n")
        self.victim = os.path.join(c.root, "victim")
        with open(self.victim, "wb") as f:
            f.write(b"the user's file\n")
        self.planted = os.path.join(c.tmp, "sovra-XXXXXX")
        os.mkdir(self.planted)
        os.symlink(self.victim, os.path.join(self.planted, "TMP1.$$$"))

    def assert_refused(self, c, r, reason):
        place = c.tmp + "/"
        # With --diagnostics gnu the error stands on standard error alone.
        self.assertEqual((r.rc, r.out), (1, e2e.BANNER))
        self.assertEqual(r.err, e2e.out("%s: error: no working directory can be made here: %s\n"
                                        % (place, reason)))
        self.assertEqual(os.listdir(c.src), ["MAIN.JCP"])
        with open(self.victim, "rb") as f:
            self.assertEqual(f.read(), b"the user's file\n")
        self.assertEqual(c.tmp_files(), ["sovra-XXXXXX"])
        self.assertEqual(os.listdir(self.planted), ["TMP1.$$$"])
        self.assertEqual(os.readlink(os.path.join(self.planted, "TMP1.$$$")), self.victim)

    def test_a_read_only_tmp(self):
        if os.geteuid() != 0:
            self.skipTest("a read-only mount of TMP needs root")
        with e2e.Case() as c:
            self.plant(c)
            command = e2e.read_only([c.exe, "--diagnostics", "gnu", "MAIN.JCP"], c.tmp)
            r = c.run(*command[1:], exe=command[0], stderr_ok=True)
            self.assert_refused(c, r, "Read-only file system")

    def test_a_tmp_the_user_may_not_write(self):
        with e2e.Case() as c:
            c.open_to_others()
            self.plant(c)
            os.chmod(c.tmp, 0o555)
            r = c.run("--diagnostics", "gnu", "MAIN.JCP", preexec_fn=e2e.unprivileged(),
                      stderr_ok=True)
            os.chmod(c.tmp, 0o777)
            self.assert_refused(c, r, "Permission denied")


class SpecialFiles(unittest.TestCase):
    def test_a_configuration_file_that_is_no_regular_file_is_refused_without_waiting(self):
        messages = {"JP_KATA.CFG": "Constant Dic File Opne Err:%s",
                    "JP_HEN.CFG": "Constant Dic File Opne Err:%s",
                    "KUGIRI.CFG": "Srt Word File Open Err %s"}
        for name, message in messages.items():
            for kind, reason in (("fifo", "not a regular file"), ("dir", "Is a directory")):
                with self.subTest(name=name, kind=kind), e2e.Case() as c:
                    c.write("MAIN.JCP", "x = 1;\n")
                    path = os.path.join(os.path.realpath(c.exe_dir), name)
                    os.remove(path)
                    (os.mkfifo if kind == "fifo" else os.mkdir)(path)
                    p = subprocess.run([c.exe, "--diagnostics", "gnu", "MAIN.JCP"], cwd=c.src,
                                       env=env_of(c), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       timeout=20)
                    # With --diagnostics gnu the error stands on standard error alone.
                    printed = out("searching MAIN.JCP")
                    gnu = e2e.out("%s: error: cannot be read: %s\n" % (path, reason))
                    self.assertEqual(p.returncode, 1)
                    self.assertEqual(p.stdout, printed)
                    if name == "KUGIRI.CFG":
                        # Without the delimiters the names of JP_HEN.CFG are read otherwise,
                        # and the check reports them after this.
                        self.assertTrue(p.stderr.startswith(gnu), p.stderr)
                    else:
                        self.assertEqual(p.stderr, gnu)
                    self.assertEqual(mtime_ns(c.path("MAIN.CPP")), 0)


class Signals(unittest.TestCase):
    def test_a_reader_that_stops_reading_ends_the_run_with_sigpipe(self):
        for previous in (b"previous\r\n", None):
            with self.subTest(previous=previous), e2e.Case() as c:
                c.write("MAIN.JCP", REPORTED)
                if previous:
                    c.write("MAIN.CPP", previous)
                p = start(c, "MAIN.JCP")
                head = subprocess.Popen(["head", "-1"], stdin=p.stdout, stdout=subprocess.PIPE)
                p.stdout.close()
                first, _ = head.communicate(timeout=60)
                p.wait(timeout=60)
                self.assertEqual((p.returncode, p.stderr.read(), first), (141, b"", e2e.BANNER))
                p.stderr.close()
                self.assertEqual(outputs(c), {"MAIN.CPP": previous} if previous else {})
                self.assertEqual(temp_outputs(c), [])
                self.assertEqual(c.tmp_files(), [])

    def test_a_signal_ignored_when_the_run_starts_stays_ignored(self):
        """As under nohup, or a shell's job in the background."""
        for sig in (signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name), e2e.Case() as c:
                c.write("MAIN.JCP", REPORTED)
                c.write("MAIN.CPP", "previous\n")
                p = start(c, "MAIN.JCP", preexec_fn=lambda: signal.signal(sig, signal.SIG_IGN))
                wait_for_temp_output(c, p)
                self.assertEqual(len(temp_outputs(c)), 1)
                p.send_signal(sig)
                stdout, stderr = p.communicate(timeout=60)
                self.assertEqual((p.returncode, stderr), (0, b""))
                self.assertEqual(stdout.count(b"undefined symbol"), 40000)
                self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(REPORTED))
                self.assertEqual(temp_outputs(c), [])
                self.assertEqual(c.tmp_files(), [])

    def test_a_sigterm_at_any_moment_of_a_short_run_leaves_nothing_behind(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            begun = time.monotonic()
            self.assertEqual(c.run("MAIN.JCP").rc, 0)
            span = time.monotonic() - begun
            translated = c.read("MAIN.CPP")
            rng = random.Random(143)
            statuses = {}
            for _ in range(200):
                c.write("MAIN.CPP", "previous\n")  # replaced through a temporary file
                p = start(c, "MAIN.JCP", stdout=subprocess.DEVNULL)
                time.sleep(rng.uniform(0, span))
                p.send_signal(signal.SIGTERM)
                _, stderr = p.communicate(timeout=60)
                statuses[p.returncode] = statuses.get(p.returncode, 0) + 1
                # Before its handlers are set (while the loader runs) the process ends as by
                # default, having made nothing yet.
                self.assertIn(p.returncode, (0, 128 + signal.SIGTERM, -signal.SIGTERM))
                self.assertEqual(stderr, b"")
                self.assertEqual(c.tmp_files(), [])
                self.assertEqual(temp_outputs(c), [])
                self.assertIn(c.read("MAIN.CPP"), (e2e.sjis("previous\n"), translated))
            self.assertIn(128 + signal.SIGTERM, statuses, statuses)


if __name__ == "__main__":
    e2e.main()
