"""Every run with working files of its own: what others left or planted changes nothing, runs
side by side, a killed run harms no later one, a terminated one cleans up after itself."""
import os
import re
import signal
import subprocess
import time
import unittest

import e2e

WORKING_NAMES = ("TMP1.$$$", "TMP2.$$$", "TMP3.$$$", "TMP4.$$$", "TMP5.$$$", "redoinc.tmp",
                 "SysLCMEM.Tmp")


def env_of(c, **extra):
    env = {k: v for k, v in os.environ.items() if k not in ("TMP", "SYSERR")}
    env["TMP"] = c.tmp + "/"
    env.update(extra)
    return env


def start(c, *args, stdout=subprocess.PIPE):
    return subprocess.Popen([c.exe, *args], cwd=c.src, env=env_of(c), stdin=subprocess.DEVNULL,
                            stdout=stdout, stderr=subprocess.PIPE)


def write_project(c, headers):
    """MAIN.JCP includes H0.JHP ... H<n-1>.JHP, each declaring a type and a variable it uses."""
    lines = []
    for i in range(headers):
        c.write("inc/H%d.JHP" % i, "ｓｔｒｕｃｔ 型%d { // T%d\n型%d 値%d; // v%d\n値%d = %d;\n"
                % (i, i, i, i, i, i, i))
        lines.append('#include "H%d.JHP"\n' % i)
    c.write("MAIN.JCP", "//INCLUDE=inc\n" + "".join(lines)
            + "".join("値%d = 値%d + 1;\n" % (i, i) for i in range(headers)))


def outputs(c):
    found = {}
    for d, _, files in os.walk(c.src):
        for name in files:
            if name.endswith((".CPP", ".HPP")):
                path = os.path.join(d, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, c.src)] = f.read()
    return found


def temp_outputs(c):
    return sorted(n for d, _, files in os.walk(c.src) for n in files if n.startswith("."))


class OthersFiles(unittest.TestCase):
    def test_links_planted_under_working_file_names_are_neither_followed_nor_removed(self):
        with e2e.Case() as c:
            write_project(c, 3)
            victim = os.path.join(c.root, "victim")
            with open(victim, "wb") as f:
                f.write(b"the user's file\n")
            links = []
            for d in (c.tmp, c.src):
                for name in WORKING_NAMES:
                    links.append(os.path.join(d, name))
                    os.symlink(victim, links[-1])
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0, r.out)
            with open(victim, "rb") as f:
                self.assertEqual(f.read(), b"the user's file\n")
            for link in links:
                self.assertTrue(os.path.islink(link), link)
            self.assertEqual(sorted(os.listdir(c.tmp)), sorted(WORKING_NAMES))

    def test_stale_working_files_change_nothing(self):
        with e2e.Case() as clean, e2e.Case() as c:
            for case in (clean, c):
                write_project(case, 3)
            expected = clean.run("--depfile", "MAIN.d", "MAIN.JCP")
            for d in (c.tmp, c.src):
                with open(os.path.join(d, "redoinc.tmp"), "wb") as f:
                    f.write(b"H0.JHP\r\nH1.JHP\r\nH2.JHP\r\n")
                with open(os.path.join(d, "TMP1.$$$"), "wb") as f:
                    f.write(e2e.sjis("型0,WRONG\n"))
            r = c.run("--depfile", "MAIN.d", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (expected.rc, expected.out))
            self.assertEqual(outputs(c), outputs(clean))
            # The same but for where each case keeps its configuration.
            self.assertEqual(c.read("MAIN.d").replace(c.exe_dir.encode(), b"EXE"),
                             clean.read("MAIN.d").replace(clean.exe_dir.encode(), b"EXE"))


class Parallel(unittest.TestCase):
    def test_sixteen_runs_of_one_source_at_once(self):
        with e2e.Case() as c:
            write_project(c, 20)
            expected = c.run("MAIN.JCP")
            self.assertEqual(expected.rc, 0)
            wanted = outputs(c)
            for name in wanted:
                os.remove(c.path(name))
            runs = [start(c, "MAIN.JCP") for _ in range(16)]
            for p in runs:
                stdout, stderr = p.communicate(timeout=120)
                self.assertEqual((p.returncode, stderr), (0, b""))
                # Whichever run writes a header's output, every run prints a searching line
                # for every file; the rest may say No update.
                self.assertEqual(stdout.count(b"searching "), expected.out.count(b"searching "))
            self.assertEqual(outputs(c), wanted)
            self.assertEqual(temp_outputs(c), [])
            self.assertEqual(c.tmp_files(), [])


class Signals(unittest.TestCase):
    def test_killed_at_any_moment_a_later_run_gives_the_clean_outputs(self):
        with e2e.Case() as clean, e2e.Case() as c:
            for case in (clean, c):
                write_project(case, 100)
            self.assertEqual(clean.run("MAIN.JCP").rc, 0)
            wanted = outputs(clean)
            for delay in (0, 0.002, 0.005, 0.01, 0.02, 0.04, 0.08, 0.15):
                with self.subTest(delay=delay):
                    for name in outputs(c):
                        os.remove(c.path(name))
                    p = start(c, "MAIN.JCP", stdout=subprocess.DEVNULL)
                    time.sleep(delay)
                    p.kill()
                    p.communicate()
                    r = c.run("MAIN.JCP")
                    self.assertEqual(r.rc, 0)
                    self.assertEqual(outputs(c), wanted)

    def test_terminated_it_removes_its_working_files_and_its_temporary_output(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name), e2e.Case() as c:
                # Every line reports an undefined symbol: with standard output not read, the
                # run stops in its output pass once the pipe is full.
                c.write("MAIN.JCP", "未定義 = 0;\n" * 40000)
                with open(c.path("MAIN.CPP"), "wb") as f:
                    f.write(b"previous\r\n")
                c.touch("MAIN.CPP", -100)
                p = start(c, "MAIN.JCP")
                deadline = time.monotonic() + 60
                while not temp_outputs(c) and p.poll() is None and time.monotonic() < deadline:
                    time.sleep(0.01)
                self.assertEqual(len(temp_outputs(c)), 1)
                p.send_signal(sig)
                p.communicate(timeout=60)
                self.assertEqual(p.returncode, 128 + sig)
                self.assertEqual(c.read("MAIN.CPP"), b"previous\r\n")
                self.assertEqual(temp_outputs(c), [])
                self.assertEqual(c.tmp_files(), [])


class Place(unittest.TestCase):
    def test_the_private_directory_takes_the_prefix_of_tmp(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            os.mkdir(c.path("none"))
            os.rmdir(c.path("none"))
            r = c.run("MAIN.JCP", env={"TMP": c.tmp + "/pre"})
            self.assertEqual(r.rc, 0)
            self.assertEqual(c.tmp_files(), [])
            # Where it can't be made, the run says where and why, and does nothing more.
            r = c.run("MAIN.JCP", env={"TMP": c.path("none") + "/pre"})
            self.assertEqual((r.rc, r.out), (1, e2e.BANNER + e2e.out(
                "Work Directory Make Err %s/: No such file or directory\n" % c.path("none"))))
            self.assertEqual(sorted(os.listdir(c.src)), ["MAIN.CPP", "MAIN.JCP"])

    def test_without_tmp_a_read_only_current_directory_uses_tmpdir(self):
        with e2e.Case() as c:
            c.write("sub/MAIN.JCP", "x = 1;\n")
            tmpdir = os.path.join(c.root, "tmpdir")
            os.mkdir(tmpdir)
            c.open_to_others()
            for d, mode in ((c.src, 0o555), (c.path("sub"), 0o777), (tmpdir, 0o777)):
                os.chmod(d, mode)
            r = c.run("sub/MAIN.JCP", env={"TMP": None, "TMPDIR": tmpdir},
                      preexec_fn=e2e.unprivileged())
            self.assertEqual((r.rc, r.out), (0, e2e.BANNER + b"searching sub/MAIN.JCP\n"))
            self.assertEqual(c.read("sub/MAIN.CPP"), b"x = 1;\r\n")
            self.assertEqual(os.listdir(tmpdir), [])
            os.chmod(c.src, 0o755)


if __name__ == "__main__":
    e2e.main()
