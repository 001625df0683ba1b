"""The entry point: banner, usage, the .CPP refusal, configuration beside the real binary."""
import os
import shutil
import subprocess
import unittest

import e2e


class Refusal(unittest.TestCase):
    def test_cpp_source_refused_in_any_letter_case(self):
        for name in ("X.CPP", "x.cpp", "X.cPp", os.path.join("dir", "Y.Cpp")):
            with self.subTest(name=name), e2e.Case() as c:
                r = c.run(name)
                self.assertEqual(r.rc, 255)
                self.assertEqual(r.out, e2e.BANNER + b"I can not change *.cpp File [%s]\n"
                                 % name.encode())
                self.assertEqual(os.listdir(c.src), [])
                self.assertEqual(c.tmp_files(), [])

    def test_refused_run_reads_no_configuration(self):
        with e2e.Case(config=False) as c:
            r = c.run("X.CPP")
            self.assertEqual(r.out, e2e.BANNER + b"I can not change *.cpp File [X.CPP]\n")
            self.assertEqual(r.rc, 255)


class Usage(unittest.TestCase):
    def test_no_argument_prints_usage_and_creates_nothing(self):
        with e2e.Case() as c:
            r = c.run(stderr_ok=True)
            self.assertEqual((r.rc, r.out), (1, e2e.BANNER))
            self.assertEqual(r.err.split(b"\n")[0], b"sovra: no source given")
            self.assertTrue(r.err.split(b"\n")[1].startswith(b"Usage: sovra "), r.err)
            self.assertEqual(os.listdir(c.src), [])
            self.assertEqual(c.tmp_files(), [])


class Configuration(unittest.TestCase):
    SOURCE = "整数 個数; // Count\n個数 = 1;\n"

    def check_translated(self, c, r):
        self.assertEqual(r.rc, 0, r.out)
        self.assertNotIn(b"Open Err", r.out)
        self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("int Count;" + " " * 31 + "//  個数\n"
                                                      "Count = 1;\n"))

    def test_found_beside_the_binary_through_a_symbolic_link(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", self.SOURCE)
            link = os.path.join(c.root, "link")
            os.mkdir(link)
            os.symlink(c.exe, os.path.join(link, "sovra"))
            r = c.run("MAIN.JCP", exe=os.path.join(link, "sovra"))
            self.check_translated(c, r)

    def test_found_beside_the_binary_through_path(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", self.SOURCE)
            r = c.run("MAIN.JCP", exe="sovra",
                      env={"PATH": c.exe_dir + os.pathsep + os.environ.get("PATH", "")})
            self.check_translated(c, r)

    def test_a_configuration_directory_that_lacks_a_file_is_an_error(self):
        with e2e.Case(config=False) as c:
            c.write("MAIN.JCP", "x = 1;\n")
            c.set_config("JP_KATA.CFG")
            p = subprocess.run([c.exe, "MAIN.JCP"], cwd=c.src, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=dict(os.environ, TMP=c.tmp + "/"))
            self.assertEqual((p.returncode, p.stdout), (1, e2e.BANNER))
            self.assertEqual(p.stderr, b"sovra: configuration directory %s/ lacks KUGIRI.CFG, "
                             b"JP_HEN.CFG\n" % os.path.realpath(c.exe_dir).encode())
            self.assertEqual(os.listdir(c.src), ["MAIN.JCP"])

    def test_a_named_configuration_directory_that_lacks_a_file_is_an_error(self):
        """Named by the option or the variable, the directory must hold all three; the complete
        configuration beside the binary is no fallback."""
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            for d in ("one", "empty"):
                os.mkdir(c.path(d))
            shutil.copy(os.path.join(e2e.CONFIG_DIR, "KUGIRI.CFG"), c.path("one"))
            lacks_two = "JP_KATA.CFG, JP_HEN.CFG"
            lacks_all = "JP_KATA.CFG, KUGIRI.CFG, JP_HEN.CFG"
            cases = (
                # (arguments before the source, environment, directory as told, what it lacks)
                (["--config-dir", "one"], None, "one/", lacks_two),
                (["--config-dir=one/"], None, "one/", lacks_two),
                (["--config-dir", "empty"], None, "empty/", lacks_all),
                (["--config-dir", "none"], None, "none/", lacks_all),
                ([], {"SOVRA_CONFIG_DIR": "one"}, "one/", lacks_two),
                ([], {"SOVRA_CONFIG_DIR": c.path("empty")}, c.path("empty") + "/", lacks_all),
                # The option before the variable, even where the variable's is complete.
                (["--config-dir", "one"], {"SOVRA_CONFIG_DIR": c.exe_dir}, "one/", lacks_two),
            )
            for args, env, told, lacks in cases:
                with self.subTest(args=args, env=env):
                    for quiet, banner in (((), e2e.BANNER), (("-q",), b"")):
                        r = c.run(*args, *quiet, "MAIN.JCP", env=env, stderr_ok=True)
                        self.assertEqual((r.rc, r.out), (1, banner))
                        self.assertEqual(r.err, b"sovra: configuration directory %s lacks %s\n"
                                         % (told.encode(), lacks.encode()))
                    self.assertEqual(sorted(os.listdir(c.src)), ["MAIN.JCP", "empty", "one"])
                    self.assertEqual(c.tmp_files(), [])

    def test_a_configuration_file_that_can_not_be_read_is_reported_and_the_run_goes_on(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            for name in e2e.CONFIG_FILES:
                os.remove(os.path.join(c.exe_dir, name))
                os.mkdir(os.path.join(c.exe_dir, name))
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 1)  # a file of the run could not be read
            exe_dir = os.path.realpath(c.exe_dir).encode()
            self.assertEqual(
                r.out,
                e2e.BANNER
                + b"Constant Dic File Opne Err:%s/JP_KATA.CFG\n" % exe_dir
                + b"Srt Word File Open Err %s/KUGIRI.CFG\n" % exe_dir
                + b"Constant Dic File Opne Err:%s/JP_HEN.CFG\n" % exe_dir
                + b"searching MAIN.JCP\n")
            self.assertEqual(c.read("MAIN.CPP"), b"x = 1;\r\n")


if __name__ == "__main__":
    e2e.main()
