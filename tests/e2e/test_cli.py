"""Options before the source, the dependency file, messages on a terminal."""
import os
import subprocess
import unittest

import e2e


class Options(unittest.TestCase):
    def test_help_and_version(self):
        with e2e.Case() as c:
            for args in (["--help"], ["-h"]):
                with self.subTest(args=args):
                    r = c.run(*args)
                    self.assertEqual(r.rc, 0)
                    self.assertTrue(r.out.startswith(e2e.BANNER + b"Usage: sovra "), r.out)
                    for word in (b"--depfile", b"--restore-names", b"JP_KATA.CFG", b"JP_HEN.CFG",
                                 b"KUGIRI.CFG", b"TMP", b"SYSERR"):
                        self.assertIn(word, r.out)
            config = b"Configuration read from %s/\n" % os.path.realpath(c.exe_dir).encode()
            r = c.run("--help")
            self.assertEqual(r.rc, 0)
            self.assertIn(config, r.out)
            r = c.run("--version")
            self.assertEqual((r.rc, r.out), (0, e2e.BANNER + config))
            self.assertEqual(os.listdir(c.src), [])
            self.assertEqual(c.tmp_files(), [])

    def test_unknown_option_touches_nothing(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            for args in (["-x", "MAIN.JCP"], ["--frobnicate"], ["--depfile"],
                         ["--header-names=upper", "MAIN.JCP"], ["--message-charset", "latin1"]):
                with self.subTest(args=args):
                    r = c.run(*args, stderr_ok=True)
                    self.assertEqual((r.rc, r.out), (2, e2e.BANNER))
                    # On standard error, with the usage line, as GNU tools tell a bad call.
                    lines = r.err.split(b"\n")
                    self.assertTrue(lines[0].startswith(b"sovra: "), r.err)
                    self.assertTrue(lines[1].startswith(b"Usage: sovra "), r.err)
                    self.assertEqual(lines[2:], [b""])
            self.assertEqual(os.listdir(c.src), ["MAIN.JCP"])
            self.assertEqual(c.tmp_files(), [])

    def test_double_dash_ends_the_options(self):
        with e2e.Case() as c:
            c.write("-odd.JCP", "x = 1;\n")
            r = c.run("--", "-odd.JCP")
            self.assertEqual((r.rc, r.out), (0, e2e.BANNER + b"searching -odd.JCP\n"))
            self.assertEqual(c.read("-odd.CPP"), b"x = 1;\r\n")

    def test_options_may_follow_the_source(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            r = c.run("MAIN.JCP", "--depfile", "MAIN.d")
            self.assertEqual((r.rc, r.out), (0, e2e.BANNER + b"searching MAIN.JCP\n"))
            self.assertTrue(c.exists("MAIN.d"))


class DepFile(unittest.TestCase):
    def test_dependency_file_lists_source_headers_and_configuration(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "//INCLUDE=inc dir\n#include \"a.jhp\"\n#include <cstdio>\n")
            c.write("inc dir/a.jhp", "#include \"b.jhp\"\n")
            c.write("inc dir/b.jhp", "x = 1;\n")
            r = c.run("--depfile", "out/MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 1, r.out)
            self.assertTrue(r.out.endswith(b"Dependency File Write Err out/MAIN.d\n"), r.out)
            self.assertFalse(c.exists("out"), "no directory is made for it")
            os.mkdir(c.path("out"))
            r = c.run("--depfile", "out/MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 0, r.out)
            # As the run named them: relative where the source was given relative; the
            # configuration where the run found it, beside the binary.
            # The headers' outputs too, each also an empty target, so that one deleted makes
            # the run again.
            exe = os.path.realpath(c.exe_dir)
            a = "inc\\ dir/a.jhp"
            b = "inc\\ dir/b.jhp"
            ha = "inc\\ dir/a.HPP"
            hb = "inc\\ dir/b.HPP"
            expected = (
                "MAIN.CPP: \\\n MAIN.JCP \\\n %s \\\n %s \\\n %s/JP_KATA.CFG \\\n"
                " %s/KUGIRI.CFG \\\n %s/JP_HEN.CFG \\\n %s \\\n %s\n\n%s:\n\n%s:\n\n%s:\n\n%s:\n"
                % (a, b, exe, exe, exe, hb, ha, a, b, hb, ha))
            self.assertEqual(sorted_prereqs(c.read("out/MAIN.d").decode()),
                             sorted_prereqs(expected))
            self.assertEqual(sorted(os.listdir(c.path("out"))), ["MAIN.d"])

    def test_the_target_named_by_depfile_target(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", '//INCLUDE=inc\n#include "A.JHP"\n#include "B.JHP"\n')
            c.write("inc/A.JHP", '#include "C.JHP"\n')
            c.write("inc/C.JHP", "")
            c.write("B.JHP", "")
            exe = os.path.realpath(c.exe_dir)

            def prerequisites(out):
                outputs = [out + "inc/C.HPP", out + "inc/A.HPP", out + "B.HPP"]
                return (" \\\n %s/JP_KATA.CFG \\\n %s/KUGIRI.CFG \\\n %s/JP_HEN.CFG \\\n"
                        " MAIN.JCP \\\n inc/A.JHP \\\n inc/C.JHP \\\n B.JHP \\\n %s\n\n"
                        "inc/A.JHP:\n\ninc/C.JHP:\n\nB.JHP:\n\n%s:\n"
                        % (exe, exe, exe, " \\\n ".join(outputs), ":\n\n".join(outputs)))
            cases = (
                # (arguments, the targets as the file names them, where the outputs are)
                (["--depfile-target", "gen/MAIN.o"], "gen/MAIN.o:", ""),
                # Escaped as make reads it.
                (["--depfile-target=a b$c#d"], "a\\ b$$c\\#d:", ""),
                # The name map is a target too; the target stands for the outputs wherever.
                (["--depfile-target", "T", "--name-map", "app.map", "-o", "out"], "T app.map:",
                 "out/"),
            )
            for args, targets, out in cases:
                with self.subTest(args=args):
                    r = c.run("--depfile", "MAIN.d", *args, "MAIN.JCP")
                    self.assertEqual(r.rc, 0, r.out)
                    self.assertEqual(c.read("MAIN.d").decode(), targets + prerequisites(out))
            os.remove(c.path("MAIN.d"))
            r = c.run("--depfile", "deps", "--depfile-target", "T", "MAIN.JCP", "B.JHP",
                      stderr_ok=True)
            self.assertEqual((r.rc, r.out), (2, e2e.BANNER))
            self.assertEqual(r.err, b"sovra: --depfile-target names the target of one source\n"
                             b"Usage: sovra [OPTION]... [--] SOURCE.JCP...\n")
            self.assertFalse(c.exists("deps") or c.exists("MAIN.d"))

    def test_no_dependency_file_for_a_source_without_an_output_name(self):
        with e2e.Case() as c:
            c.write("TEST", "x = 1;\n")
            r = c.run("--depfile", "TEST.d", "TEST")
            self.assertEqual((r.rc, r.out), (1, e2e.BANNER + b"SourceFileName Err TEST\n"))
            self.assertEqual(os.listdir(c.src), ["TEST"])


def sorted_prereqs(text):
    """The rule with its prerequisites in a fixed order, the phony targets as they stand."""
    rule, _, rest = text.partition("\n\n")
    head, *prereqs = rule.split(" \\\n ")
    return head, sorted(prereqs), rest


class Terminal(unittest.TestCase):
    def test_the_message_charset_against_the_locale_on_a_terminal_and_in_a_pipe(self):
        message = "MAIN.JCP(1):undefined symbol 未定義\n"
        cases = (
            # (option, environment, UTF-8 expected)
            ([], {"LC_ALL": "C.UTF-8"}, True),
            ([], {"LC_ALL": "C"}, False),
            ([], {"LC_ALL": "", "LC_CTYPE": "", "LANG": "en_US.utf8"}, True),
            ([], {"LC_ALL": "", "LC_CTYPE": "POSIX", "LANG": "C.UTF-8"}, False),
            ([], {"LC_ALL": "ja_JP.SJIS"}, False),
            (["--message-charset", "utf-8"], {"LC_ALL": "C"}, True),
            (["--message-charset=shift_jis"], {"LC_ALL": "C.UTF-8"}, False),
            (["--message-charset", "auto"], {"LC_ALL": "C.UTF-8"}, True),
        )
        for args, env, utf8 in cases:
            expected = message.encode("utf-8" if utf8 else "cp932")
            with self.subTest(args=args, env=env), e2e.Case() as c:
                c.write("MAIN.JCP", "未定義 = 0;\n")
                r = c.run(*args, "MAIN.JCP", env=env)
                self.assertEqual(r.rc, 0)
                self.assertIn(expected, r.out)
                self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("未定義 = 0;\n"))  # never converted
                os.remove(c.path("MAIN.CPP"))
                rc, out = e2e.run_on_terminal(c, [*args, "MAIN.JCP"], env)
                self.assertEqual(rc, 0)
                self.assertIn(expected, out)


if __name__ == "__main__":
    e2e.main()
