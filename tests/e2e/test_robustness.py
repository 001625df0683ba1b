"""Deep nesting and parallel builds: a long chain of headers, runs that share TMP, and a run
killed in its output pass."""
import os
import re
import resource
import signal
import subprocess
import time
import unittest

import e2e

# Japanese names, one for each of the parallel runs.
NAMES = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳"


def searching(*files):
    return ["searching %s" % f for f in files]


def out(*lines):
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


def env_of(c):
    env = {k: v for k, v in os.environ.items() if k not in ("TMP", "SYSERR")}
    env["TMP"] = c.tmp + "/"
    return env


def start(c, cwd, *args, **kw):
    return subprocess.Popen([c.exe, *args], cwd=cwd, env=env_of(c), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def temp_files(directory):
    """Files written under a temporary name and not (yet) put in place."""
    return sorted(n for n in os.listdir(directory) if n.startswith("."))


def write_chain(c, n):
    """MAIN.JCP includes H0.JHP, which includes H1.JHP, ... up to H<n-1>.JHP."""
    for i in range(n):
        c.write("H%d.JHP" % i, '#include "H%d.JHP"\n' % (i + 1) if i + 1 < n else "")
    c.write("MAIN.JCP", '#include "H0.JHP"\n')


class DeepNesting(unittest.TestCase):
    def test_a_chain_of_ten_thousand_headers(self):
        n = 10000
        with e2e.Case() as c:
            write_chain(c, n)
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out(*searching(*("H%d.JHP" % i for i in range(n - 1, -1, -1)),
                                                   "MAIN.JCP")))
            for i in range(n - 1):
                self.assertEqual(c.read("H%d.HPP" % i), e2e.sjis('#include "h%d.hpp"\n' % (i + 1)))
            self.assertEqual(c.read("H%d.HPP" % (n - 1)), b"")
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "h0.hpp"\n'))
            self.assertEqual(c.tmp_files(), [])
            self.assertEqual(temp_files(c.src), [])

    def test_nesting_deeper_than_the_stack_allows_stops_with_a_message(self):
        n = 5000
        limit = 512 * 1024

        def small_stack():
            resource.setrlimit(resource.RLIMIT_STACK,
                               (limit, resource.getrlimit(resource.RLIMIT_STACK)[1]))

        with e2e.Case() as c:
            write_chain(c, n)
            p = start(c, c.src, "MAIN.JCP", preexec_fn=small_stack)
            stdout, stderr = p.communicate(timeout=120)
            self.assertEqual((p.returncode, stderr), (1, b""))
            lines = stdout.decode("cp932").split("\n")
            m = re.fullmatch(r"H(\d+)\.JHP\(1\):include nesting too deep \[H(\d+)\.JHP\]",
                             lines[1])
            self.assertTrue(m, lines[:3])
            k = int(m.group(1))
            self.assertEqual(int(m.group(2)), k + 1)
            self.assertLess(k, n - 1)
            # The run goes on without the header that did not fit, from the one that names it.
            self.assertEqual(lines[2:], searching(*("H%d.JHP" % i for i in range(k, -1, -1)),
                                                  "MAIN.JCP") + [""])
            self.assertFalse(c.exists("H%d.HPP" % (k + 1)))
            self.assertEqual(c.tmp_files(), [])


def sjis_lines(*lines):
    return e2e.sjis("".join(line + "\n" for line in lines))


DECLARED = "int value;".ljust(41) + "//  値"


class BadInputs(unittest.TestCase):
    """Sources that are not what the program expects, through a whole run: every run ends
    normally, its working files removed."""

    CASES = (
        # (what the source holds, the source, its messages after the banner, its output)
        ("nothing", b"", "searching MAIN.JCP\n", b""),
        ("a line of 10,000 ASCII bytes", b"a" * 10000, "searching MAIN.JCP\n",
         b"a" * 10000 + b"\r\n"),
        ("a line of 3,000 bytes of undefined kanji", e2e.sjis("漢" * 1500),
         "searching MAIN.JCP\nMAIN.JCP(1):undefined symbol " + "漢" * 1500 + "\n",
         e2e.sjis("漢" * 1500 + "\n")),
        # The lead byte takes the line feed as its partner: the word reported holds both, and the
        # line is written, then an empty one.
        ("a lone lead byte before CR LF",
         sjis_lines("整数 値; // value") + b"x = \x82\r\n" + sjis_lines("値 = 2;"),
         b"searching MAIN.JCP\nMAIN.JCP(2):undefined symbol \x82\n\n",
         sjis_lines(DECLARED) + b"x = \x82\r\n\r\n" + sjis_lines("value = 2;")),
        ("a lone lead byte at the end", b"x = \x82", "searching MAIN.JCP\n", b"x = \x82\r\n"),
        # A zero byte ends the text of its line, comment included; the line still counts.
        ("a zero byte inside a line",
         sjis_lines("整数 値; // value") + b"a = 1;\x00 // " + sjis_lines("値 値", "値 = 3; // 注釈"),
         "searching MAIN.JCP\n",
         sjis_lines(DECLARED, "a = 1;", "value = 3;// 注釈")),
        ("a zero byte before a declaration's comment",
         e2e.sjis("整数 値;") + b"\x00" + sjis_lines(" // value", "値 = 1;"),
         "searching MAIN.JCP\nMAIN.JCP(1):undefined symbol 値\nMAIN.JCP(2):undefined symbol 値\n",
         sjis_lines("int 値;", "値 = 1;")),
        # A Ctrl-Z ends a text file: what follows it is no line of the source.
        ("a Ctrl-Z inside a line",
         sjis_lines("整数 値; // value", "値 = 1;") + b"x = 2;\x1a" + sjis_lines("値 = 3;", "未定義;"),
         "searching MAIN.JCP\n", sjis_lines(DECLARED, "value = 1;", "x = 2;")),
        ("a Ctrl-Z on a line of its own",
         sjis_lines("整数 値; // value", "値 = 1;", "\x1a", "未定義;"),
         "searching MAIN.JCP\n", sjis_lines(DECLARED, "value = 1;")),
    )

    def test_sources(self):
        for what, source, messages, output in self.CASES:
            with self.subTest(what), e2e.Case() as c:
                c.write("MAIN.JCP", source)
                r = c.run("MAIN.JCP")
                expected = messages if isinstance(messages, bytes) else e2e.out(messages)
                self.assertEqual((r.rc, r.out), (0, e2e.BANNER + expected))
                self.assertEqual(c.read("MAIN.CPP"), output)
                self.assertEqual(c.tmp_files(), [])

    def test_a_header_ends_at_its_ctrl_z_and_includes_itself_once(self):
        with e2e.Case() as c:
            # The type after the Ctrl-Z never reaches the dictionary.
            c.write("A.JHP", sjis_lines('#include "A.JHP"', "ｓｔｒｕｃｔ 点 { // Point")
                    + b"\x1a" + sjis_lines("ｓｔｒｕｃｔ 線 { // Line"))
            c.write("MAIN.JCP", sjis_lines('#include "A.JHP"', "点 p; 線 l;"))
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching A.JHP", "searching MAIN.JCP",
                                                    "MAIN.JCP(2):undefined symbol 線")))
            self.assertEqual(c.read("A.HPP"), sjis_lines(
                '#include "a.hpp"', "struct Point {".ljust(41) + "//  "))
            self.assertEqual(c.read("MAIN.CPP"), sjis_lines('#include "a.hpp"', "Point p; 線 l;"))
            self.assertEqual(c.tmp_files(), [])


class SharedTmp(unittest.TestCase):
    """Runs that share TMP wait for one another: 16 at once give what 16 in a row give."""

    def setup_sources(self, c):
        c.write("inc/SHAPE.JHP", "ｓｔｒｕｃｔ 点 { // POINT\n整数 横; // x\n整数 縦; // y\n")
        c.write("inc/COLOR.JHP", '#include "SHAPE.JHP"\nｓｔｒｕｃｔ 色 { // COLOR\n')
        dirs = []
        for i, name in enumerate(NAMES):
            d = "p%d" % i
            c.write(d + "/MAIN.JCP",
                    "//INCLUDE=../inc\n#include \"COLOR.JHP\"\n"
                    "ｓｔｒｕｃｔ 型%s { // T%d\n"
                    "点 原点%s; // origin%d\n"
                    "型%s 値%s; // value%d\n"
                    "原点%s.横 = 値%s + %d;\n"
                    "未定義%s = 0;\n"
                    "ｓｔｒｕｃｔ 色 { // COLOR%d\n"
                    % (name, i, name, i, name, name, i, name, name, i, name, i))
            dirs.append(c.path(d))
        for header in ("inc/SHAPE.JHP", "inc/COLOR.JHP"):
            c.touch(header, -100)
        # The shared headers' outputs are made once, so that every run finds them up to date
        # and prints the same, whichever runs first.
        self.assertEqual(c.run("MAIN.JCP", cwd=dirs[0]).rc, 0)
        os.remove(os.path.join(dirs[0], "MAIN.CPP"))
        return dirs

    def outputs(self, dirs):
        result = []
        for d in dirs:
            with open(os.path.join(d, "MAIN.CPP"), "rb") as f:
                result.append(f.read())
            os.remove(os.path.join(d, "MAIN.CPP"))
        return result

    def test_sixteen_runs_at_once_as_one_after_another(self):
        with e2e.Case() as c:
            dirs = self.setup_sources(c)
            headers = (c.read("inc/SHAPE.HPP"), c.read("inc/COLOR.HPP"))
            in_a_row = [c.run("MAIN.JCP", cwd=d) for d in dirs]
            in_a_row_outputs = self.outputs(dirs)

            runs = [start(c, d, "MAIN.JCP") for d in dirs]
            at_once = [p.communicate(timeout=120) + (p.returncode,) for p in runs]
            at_once_outputs = self.outputs(dirs)

            for i, (r, (stdout, stderr, rc)) in enumerate(zip(in_a_row, at_once)):
                with self.subTest(run=i):
                    self.assertEqual((r.rc, rc, stderr), (0, 0, b""))
                    self.assertEqual(stdout, r.out)
                    self.assertEqual(at_once_outputs[i], in_a_row_outputs[i])
            # Each run translated its own names and found the shared headers up to date.
            self.assertIn(e2e.out("No update [../inc/COLOR.JHP]"), in_a_row[5].out)
            self.assertIn(e2e.out("origin5.x = value5 + 5;"), in_a_row_outputs[5])
            self.assertEqual(len(set(in_a_row_outputs)), len(dirs))
            self.assertEqual((c.read("inc/SHAPE.HPP"), c.read("inc/COLOR.HPP")), headers)
            self.assertEqual(c.tmp_files(), [])
            for d in dirs + [c.path("inc")]:
                self.assertEqual(temp_files(d), [])


class KilledInTheOutputPass(unittest.TestCase):
    def test_the_previous_output_stays_in_place(self):
        with e2e.Case() as c:
            # Every line reports an undefined symbol: with standard output not read, the run
            # stops in its output pass once the pipe is full, and is killed there.
            c.write("MAIN.JCP", "未定義 = 0;\n" * 40000)
            previous = e2e.sjis("previous output\n")
            with open(c.path("MAIN.CPP"), "wb") as f:
                f.write(previous)
            c.touch("MAIN.CPP", -100)
            before = os.stat(c.path("MAIN.CPP"))

            p = start(c, c.src, "MAIN.JCP")
            deadline = time.monotonic() + 60
            while not temp_files(c.src) and p.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            p.kill()
            p.communicate()
            self.assertEqual(p.returncode, -signal.SIGKILL)

            self.assertEqual(c.read("MAIN.CPP"), previous)
            self.assertEqual(os.stat(c.path("MAIN.CPP")).st_mtime_ns, before.st_mtime_ns)
            # A killed run can't remove the file it was writing; the next run leaves it alone.
            left = temp_files(c.src)
            self.assertEqual(len(left), 1)
            self.assertTrue(left[0].startswith(".MAIN.CPP."), left)

            # Its working files stay in its own directory, which no later run uses.
            stale = c.tmp_files()
            self.assertEqual(len(stale), 1)
            self.assertRegex(stale[0], r"^sovra-[A-Za-z0-9]{6}$")
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("未定義 = 0;\n" * 40000))
            self.assertEqual(temp_files(c.src), left)
            self.assertEqual(c.tmp_files(), stale)



def one_processor():
    """A preexec_fn: the run may use one processor only, so that it starts no thread."""
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})


class LargeFileOnThreads(unittest.TestCase):
    def test_threads_give_the_bytes_of_a_run_on_one_processor(self):
        """A file large enough for its passes to use threads: declarations, words no dictionary
        knows, comments realigned, lone CRs, with and without literals kept."""
        if len(os.sched_getaffinity(0)) < 2:
            self.skipTest("one processor: no thread to compare with")
        kinds = (
            "整数 個数{i}; // count{i}",
            "個数{i} = 未知{i} + 個数{i};   // 合計",
            "ｓｔｒｕｃｔ 点{i} {{ // Point{i}",
            '    表示("値 {i}"); // 表示',
            "x{i} = 0;\r",
        )
        lines = [kinds[i % len(kinds)].format(i=i // 7) for i in range(20000)]
        # Headers included halfway, in both widths: their types count from there on.
        lines[10000] = '#include "UTIL.JHP"'
        lines[10001] = "＃ｉｎｃｌｕｄｅ ”ＭＯＲＥ．ＪＨＰ”"
        lines += ["型 値{}; // value{}".format(i, i) for i in range(50)]
        text = "".join(line + "\n" for line in lines)
        for options in ((), ("--keep-literals",)):
            with self.subTest(options=options), e2e.Case() as c:
                c.write("MAIN.JCP", text)
                c.write("UTIL.JHP", "ｓｔｒｕｃｔ 型 { // Kata\n};\n")
                c.write("MORE.JHP", "整数 追加; // more\n")
                runs = []
                for preexec_fn in (None, one_processor):
                    r = c.run(*options, "MAIN.JCP", preexec_fn=preexec_fn)
                    outputs = tuple(c.read(n) for n in ("MAIN.CPP", "UTIL.HPP", "MORE.HPP"))
                    runs.append((r.rc, r.out, outputs))
                    for n in ("MAIN.CPP", "UTIL.HPP", "MORE.HPP"):
                        os.remove(c.path(n))
                self.assertTrue(runs[0] == runs[1], "the runs differ")
                self.assertEqual(runs[0][0], 0)
                self.assertIn(b"undefined symbol", runs[0][1])
                # The header's type, known from its include line on.
                tail = runs[0][2][0][-100:]
                self.assertTrue(b"\r\nKata " + "値49;".encode("cp932") in tail, tail)

if __name__ == "__main__":
    e2e.main()
