"""Builds out of the source tree: --output-dir over a read-only tree, the configuration found
as users expect, several sources in one call, headers named as included, a deterministic and
a sandboxed run."""
import os
import shutil
import subprocess
import unittest

import e2e

EXAMPLE = os.path.join(e2e.SOURCE_DIR, "examples", "shapes")


def tree(root):
    """Every file under root with its bytes and every directory, as a comparable listing."""
    listing = {}
    for d, dirs, files in os.walk(root):
        for name in dirs:
            listing[os.path.relpath(os.path.join(d, name), root) + "/"] = None
        for name in files:
            path = os.path.join(d, name)
            with open(path, "rb") as f:
                listing[os.path.relpath(path, root)] = f.read()
    return listing


def outputs(root):
    return {k: v for k, v in tree(root).items() if k.endswith((".CPP", ".HPP", ".hpp"))}


def copy_example(c):
    shutil.rmtree(c.src)
    shutil.copytree(EXAMPLE, c.src)


def compile_and_run(c, cpp, *include_dirs):
    if not shutil.which("c++"):
        raise unittest.SkipTest("c++ is not installed")
    program = os.path.join(c.root, "shapes")
    args = ["c++", "-std=c++17", "-o", program, cpp]
    for d in include_dirs:
        args[1:1] = ["-I", d]
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if p.returncode != 0:
        raise AssertionError(p.stdout.decode(errors="replace"))
    return subprocess.run([program], stdout=subprocess.PIPE).stdout


class OutputDir(unittest.TestCase):
    def test_a_read_only_tree_translated_into_another(self):
        with e2e.Case() as inplace, e2e.Case() as c:
            for case in (inplace, c):
                copy_example(case)
            self.assertEqual(inplace.run("MAIN.JCP").rc, 0)
            wanted = {k: v for k, v in outputs(inplace.src).items()}
            # A tree nobody may write, translated by a user who can't write it either.
            out = os.path.join(c.root, "out")
            os.mkdir(out)
            os.chmod(out, 0o777)
            c.open_to_others()
            subprocess.run(["chmod", "-R", "a-w", c.src], check=True)
            before = tree(c.src)
            r = c.run("-o", out, "MAIN.JCP", env={"TMP": None}, preexec_fn=e2e.unprivileged())
            again = inplace.run("MAIN.JCP")
            self.assertEqual((again.rc, r.rc), (0, 0))
            self.assertEqual(r.out, again.out.replace(
                b"No update [inc/util.jhp]\n", b"").replace(b"No update [MAIN.JCP]\n", b""))
            self.assertEqual(tree(c.src), before)
            self.assertEqual(outputs(out), wanted)
            self.assertEqual(sorted(os.listdir(out)), ["MAIN.CPP", "inc"])
            subprocess.run(["chmod", "-R", "u+w", c.src], check=True)

    def test_headers_through_dotdot_and_an_absolute_directory_land_inside(self):
        with e2e.Case() as c:
            lib = os.path.join(c.root, "abs", "lib")
            os.makedirs(lib)
            with open(os.path.join(lib, "ABS.JHP"), "wb") as f:
                f.write(e2e.sjis("整数 甲; // a\n"))
            c.write("shared/UP.JHP", "整数 乙; // b\n")
            c.write("__odd/ODD.JHP", "整数 丙; // c\n")
            c.write("app/MAIN.JCP", "//INCLUDE=../shared;%s;../__odd\n"
                    '#include "UP.JHP"\n#include "ABS.JHP"\n#include "ODD.JHP"\n甲 = 乙 + 丙;\n'
                    % lib)
            out = os.path.join(c.root, "out")
            before = tree(c.root)
            r = c.run("--output-dir", out, "MAIN.JCP", cwd=c.path("app"))
            self.assertEqual(r.rc, 0, r.out)
            made = sorted(k for k in tree(out) if not k.endswith("/"))
            self.assertEqual(made, ["MAIN.CPP", "__/___odd/ODD.HPP", "__/shared/UP.HPP",
                                    "__root__" + lib + "/ABS.HPP"])
            with open(os.path.join(out, "MAIN.CPP"), "rb") as f:
                self.assertTrue(f.read().endswith(b"a = b + c;\r\n"))
            after = tree(c.root)
            self.assertEqual({k: v for k, v in after.items() if not k.startswith("out")}, before)

    def test_the_depfile_names_the_outputs_where_they_are(self):
        with e2e.Case() as c:
            copy_example(c)
            r = c.run("-o", "out", "--depfile", "MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 0)
            rule = c.read("MAIN.d").decode()
            self.assertTrue(rule.startswith("out/MAIN.CPP: \\\n"), rule)
            self.assertIn(" inc/util.jhp", rule)


class HeaderNames(unittest.TestCase):
    def test_the_example_compiles_as_it_stands(self):
        for out in (None, "out"):
            with self.subTest(output_dir=out), e2e.Case() as c:
                copy_example(c)
                args = ["--header-names=include", "MAIN.JCP"]
                if out:
                    args[:0] = ["--output-dir", out]
                self.assertEqual(c.run(*args).rc, 0)
                base = c.path(out) if out else c.src
                self.assertTrue(os.path.exists(os.path.join(base, "inc", "util.hpp")))
                self.assertFalse(os.path.exists(os.path.join(base, "inc", "util.HPP")))
                self.assertEqual(compile_and_run(c, os.path.join(base, "MAIN.CPP"),
                                                 os.path.join(base, "inc")), b"total 72\n")

    def test_names_as_the_include_lines_give_them(self):
        cases = (
            # (header file, include line name, output with the option, without it)
            ("UTIL.JHP", "UTIL.JHP", "util.hpp", "UTIL.HPP"),
            ("Mixed.Jhp", "Mixed.Jhp", "mixed.hpp", "Mixed.HPP"),
            ("sub/DEEP.JHP", "sub/DEEP.JHP", "sub/deep.hpp", "sub/DEEP.HPP"),
        )
        for header, name, named, design in cases:
            with self.subTest(header=header), e2e.Case() as c:
                c.write(header, "整数 値; // value\n")
                c.write("MAIN.JCP", '#include "%s"\n値 = 1;\n' % name)
                self.assertEqual(c.run("MAIN.JCP").rc, 0)
                self.assertTrue(c.exists(design))
                os.remove(c.path(design))
                r = c.run("--header-names", "include", "MAIN.JCP")
                self.assertEqual(r.rc, 0)
                self.assertEqual(c.read(named), e2e.sjis("int value;" + " " * 31 + "//  値\n"))
                self.assertFalse(c.exists(design))
                self.assertEqual(c.read("MAIN.CPP"),
                                 e2e.sjis('#include "%s"\nvalue = 1;\n' % named))

    def test_two_headers_that_would_share_an_output(self):
        with e2e.Case() as c:
            c.write("ONE.JHP", "整数 甲; // a\n")
            c.write("one.jhp", "整数 乙; // b\n")
            c.write("MAIN.JCP", '#include "ONE.JHP"\n#include "one.jhp"\n')
            c.write("one.hpp", "previous\n")
            r = c.run("--header-names=include", "MAIN.JCP")
            self.assertEqual(r.rc, 1)
            self.assertIn(b"Same Output [one.hpp] of [ONE.JHP] & [one.jhp]\n", r.out)
            self.assertEqual(c.read("one.hpp"), e2e.sjis("previous\n"))
            self.assertEqual([n for n in os.listdir(c.src) if n.startswith(".")], [])


class Configuration(unittest.TestCase):
    def own_config(self, c, directory):
        os.makedirs(directory, exist_ok=True)
        for name in e2e.CONFIG_FILES:
            shutil.copy(os.path.join(e2e.CONFIG_DIR, name), directory)
        with open(os.path.join(directory, "JP_KATA.CFG"), "ab") as f:
            f.write(e2e.sjis("独自型,MyType\n"))

    def test_a_projects_own_dictionaries_in_each_of_three_ways(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "独自型 値; // v\n")
            own = os.path.join(c.root, "proj-config")
            self.own_config(c, own)
            copy_dir = os.path.join(c.root, "bin-copy")
            self.own_config(c, copy_dir)
            shutil.copy2(c.exe, copy_dir)
            ways = (
                ("--config-dir", ["--config-dir", own], None, own),
                ("SOVRA_CONFIG_DIR", [], {"SOVRA_CONFIG_DIR": own}, own),
                ("a copy beside", [], None, copy_dir),
            )
            for way, args, env, where in ways:
                with self.subTest(way=way):
                    exe = os.path.join(copy_dir, "sovra") if way == "a copy beside" else None
                    r = c.run(*args, "MAIN.JCP", env=env, exe=exe)
                    self.assertEqual(r.rc, 0, r.out)
                    self.assertTrue(c.read("MAIN.CPP").startswith(b"MyType v; "))
                    os.remove(c.path("MAIN.CPP"))
                    v = c.run(*args, "--version", env=env, exe=exe)
                    self.assertEqual(v.rc, 0)
                    self.assertIn(b"Configuration read from %s/" % os.path.realpath(where).encode()
                                  if way == "a copy beside" else
                                  b"Configuration read from %s/" % where.encode(), v.out)

    def test_the_installed_layout(self):
        with e2e.Case(config=False) as c:
            prefix = os.path.join(c.root, "prefix")
            os.makedirs(os.path.join(prefix, "bin"))
            shutil.copy2(c.exe, os.path.join(prefix, "bin"))
            self.own_config(c, os.path.join(prefix, "share", "sovra"))
            c.write("MAIN.JCP", "独自型 値; // v\n")
            exe = os.path.join(prefix, "bin", "sovra")
            r = c.run("MAIN.JCP", exe=exe)
            self.assertEqual(r.rc, 0, r.out)
            self.assertTrue(c.read("MAIN.CPP").startswith(b"MyType v; "))
            v = c.run("--version", exe=exe, cwd="/")
            self.assertEqual(v.rc, 0)
            self.assertIn(b"Configuration read from %s/bin/../share/sovra/\n"
                          % os.path.realpath(prefix).encode(), v.out)


class SeveralSources(unittest.TestCase):
    def test_in_one_call_as_in_separate_calls(self):
        with e2e.Case() as one, e2e.Case() as apart:
            for c in (one, apart):
                c.write("A.JHP", "ｓｔｒｕｃｔ 点 { // Point\n")
                c.write("X.JCP", '#include "A.JHP"\n点 甲; // a\n甲 = 1;\n')
                c.write("sub/Y.JCP", '#include "A.JHP"\n整数 甲; // b\n甲 = 2; 未定義;\n')
                c.write("Z.CPP", "")
            r = one.run("X.JCP", "--depfile", "deps", "sub/Y.JCP", "Z.CPP")
            separate = [apart.run("--depfile", d, s)
                        for s, d in (("X.JCP", "X.d"), ("sub/Y.JCP", "Y.d"), ("Z.CPP", "Z.d"))]
            self.assertEqual([s.rc for s in separate], [0, 0, 255])
            self.assertEqual(r.rc, 255)  # the worst: Z.CPP is refused
            self.assertEqual(r.out, e2e.BANNER + b"".join(s.out[len(e2e.BANNER):]
                                                          for s in separate))
            self.assertEqual(outputs(one.src), outputs(apart.src))
            for mine, theirs in (("deps/X.JCP.d", "X.d"), ("deps/sub/Y.JCP.d", "Y.d")):
                self.assertEqual(one.read(mine).replace(one.exe_dir.encode(), b"EXE"),
                                 apart.read(theirs).replace(apart.exe_dir.encode(), b"EXE"))


class Deterministic(unittest.TestCase):
    def test_two_runs_in_different_directories(self):
        with e2e.Case() as a, e2e.Case() as b:
            for c in (a, b):
                copy_example(c)
                self.assertEqual(c.run("-o", "out", "--depfile", "out/MAIN.d",
                                       "--header-names=include", "MAIN.JCP").rc, 0)
            self.assertEqual(outputs(a.path("out")), outputs(b.path("out")))
            self.assertEqual(a.read("out/MAIN.d").replace(a.exe_dir.encode(), b"EXE"),
                             b.read("out/MAIN.d").replace(b.exe_dir.encode(), b"EXE"))


class Hermetic(unittest.TestCase):
    def test_in_a_sandbox_of_declared_inputs(self):
        bwrap = shutil.which("bwrap")
        if not bwrap or subprocess.run([bwrap, "--ro-bind", "/", "/", "true"]).returncode:
            self.skipTest("bubblewrap (Debian package bubblewrap) can't run here")
        with e2e.Case() as c:
            copy_example(c)
            os.mkdir(c.path("out"))
            cfg = os.path.realpath(c.exe_dir)
            # Only the binary, the configuration, the declared inputs (read-only), an empty
            # output directory and an empty TMP.
            # The system's own libraries and /proc, where the binary finds itself, are no
            # inputs of the step but what any program needs to start.
            system = []
            for d in ("/usr", "/lib", "/lib64", "/bin"):
                if os.path.islink(d):
                    system += ["--symlink", os.readlink(d), d]
                elif os.path.isdir(d):
                    system += ["--ro-bind", d, d]
            args = [bwrap, "--unshare-all", "--die-with-parent", "--clearenv", *system,
                    "--proc", "/proc", "--dev", "/dev", "--ro-bind", cfg, "/tool",
                    "--ro-bind", c.path("MAIN.JCP"), "/src/MAIN.JCP",
                    "--ro-bind", c.path("inc/util.jhp"), "/src/inc/util.jhp",
                    "--bind", c.path("out"), "/out", "--tmpfs", "/tmp",
                    "--setenv", "TMP", "/tmp/", "--chdir", "/src",
                    "/tool/sovra", "-o", "/out", "--depfile", "/out/MAIN.d",
                    "--header-names=include", "MAIN.JCP"]
            p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual((p.returncode, p.stderr), (0, b""), p.stdout)
            self.assertEqual(sorted(k for k in tree(c.path("out")) if not k.endswith("/")),
                             ["MAIN.CPP", "MAIN.d", "inc/util.hpp"])
            self.assertEqual(c.read("out/MAIN.d").split(b"\n")[0], b"/out/MAIN.CPP: \\")
            self.assertEqual(compile_and_run(c, c.path("out/MAIN.CPP"), c.path("out/inc")),
                             b"total 72\n")


if __name__ == "__main__":
    e2e.main()
