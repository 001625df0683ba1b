"""The CMake package: the shipped example configured and built through find_package(sovra), from
the build tree and from an installed tree, with Make and with Ninja, over a read-only source
tree that two build trees share."""
import glob
import itertools
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2e

BUILD_DIR = os.environ.get("SOVRA_BUILD_DIR", "")
GENERATORS = [g for g, tool in (("Unix Makefiles", "make"), ("Ninja", "ninja"))
              if shutil.which(tool)]


def listing(root):
    found = {}
    for d, _, files in os.walk(root):
        for name in files:
            path = os.path.join(d, name)
            found[os.path.relpath(path, root)] = os.stat(path).st_mtime_ns
    return found


class ExampleBuild(unittest.TestCase):
    def setUp(self):
        if not BUILD_DIR:
            self.skipTest("SOVRA_BUILD_DIR is not set")
        self.root = tempfile.mkdtemp(prefix="sovra-cmake-")
        self.src = os.path.join(self.root, "shapes")
        shutil.copytree(os.path.join(e2e.SOURCE_DIR, "examples", "shapes"), self.src)
        self.read_only_tree = False  # configure and build with the source tree read-only

    def tearDown(self):
        subprocess.run(["chmod", "-R", "u+w", self.root])
        shutil.rmtree(self.root, ignore_errors=True)

    def cmake(self, *args):
        command = ["cmake", *args]
        if self.read_only_tree:
            command = e2e.read_only(command, self.src)
        p = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=300)
        self.assertEqual(p.returncode, 0, p.stdout.decode(errors="replace"))
        return p.stdout.decode(errors="replace")

    def configure(self, build, package=BUILD_DIR, generator="Unix Makefiles", *extra):
        self.cmake("-S", self.src, "-B", build, "-G", generator, "-Dsovra_DIR=" + package,
                   *extra)

    def run_program(self, build):
        return subprocess.run([os.path.join(build, "shapes")], stdout=subprocess.PIPE).stdout

    def edit_lists(self, call):
        """The example's CMakeLists.txt with CALL in place of its sovra_translate call."""
        with open(os.path.join(self.src, "CMakeLists.txt"), "r+") as f:
            text = f.read().replace("sovra_translate(SHAPES_SOURCES MAIN.JCP)", call)
            f.seek(0)
            f.write(text)
            f.truncate()

    def edit_header(self, old, new):
        header = os.path.join(self.src, "inc", "util.jhp")
        os.chmod(header, 0o644)
        with open(header, "rb") as f:
            text = f.read()
        with open(header, "wb") as f:
            f.write(text.replace(e2e.sjis(old), e2e.sjis(new)))
        os.utime(header)  # now: newer than every output of the builds before
        os.chmod(header, 0o444)

    def test_two_build_trees_of_a_read_only_tree_with_each_generator(self):
        if not GENERATORS:
            self.skipTest("neither make nor ninja is installed")
        subprocess.run(["chmod", "-R", "a-w", self.src], check=True)
        self.read_only_tree = True
        before = listing(self.src)
        builds = []
        for i, generator in enumerate(GENERATORS * 2):
            build = os.path.join(self.root, "build%d" % i)
            self.configure(build, BUILD_DIR, generator)
            log = self.cmake("--build", build)
            self.assertIn("Translating MAIN.JCP", log)
            self.assertEqual(self.run_program(build), b"total 72\n")
            self.assertNotIn("Translating", self.cmake("--build", build))
            builds.append(build)
        self.assertEqual(listing(self.src), before, "nothing is written into the source tree")

        # A header that changes makes the source that includes it translated again, in every
        # build tree, once.
        self.edit_header("    整数 横;", "    長整数 横;")
        for build in builds:
            self.assertIn("Translating MAIN.JCP", self.cmake("--build", build))
            util = glob.glob(os.path.join(build, "sovra", "*", "out", "inc", "util.hpp"))
            self.assertEqual(len(util), 1)
            with open(util[0], "rb") as f:
                self.assertIn(b"    long x;", f.read())
            self.assertEqual(self.run_program(build), b"total 72\n")
            self.assertNotIn("Translating", self.cmake("--build", build))

            # clean removes every output, the headers' too.
            self.cmake("--build", build, "--target", "clean")
            self.assertEqual(glob.glob(os.path.join(build, "sovra", "*", "out", "**", "*.?PP"),
                                       recursive=True), [])

    def test_a_projects_own_configuration(self):
        config = os.path.join(self.src, "dict")
        os.mkdir(config)
        for name in e2e.CONFIG_FILES:
            shutil.copy(os.path.join(e2e.CONFIG_DIR, name), config)
        with open(os.path.join(config, "JP_KATA.CFG"), "ab") as f:
            f.write(e2e.sjis("長整数型,long\n"))
        self.edit_lists("sovra_translate(SHAPES_SOURCES CONFIG_DIR dict MAIN.JCP)")
        self.edit_header("    整数 横;", "    長整数型 横;")
        build = os.path.join(self.root, "build")
        self.configure(build)
        self.cmake("--build", build)
        self.assertEqual(self.run_program(build), b"total 72\n")

    def test_literals_kept(self):
        # The example prints a literal that holds a Japanese name: translated, it would print
        # "total 72".
        main = os.path.join(self.src, "MAIN.JCP")
        with open(main, "rb") as f:
            text = f.read()
        with open(main, "wb") as f:
            f.write(text.replace(b'"total %d\\n"', e2e.sjis('"合計 %d\\n"')))
        self.edit_lists("sovra_translate(SHAPES_SOURCES KEEP_LITERALS MAIN.JCP)")
        build = os.path.join(self.root, "build")
        self.configure(build)
        self.cmake("--build", build)
        self.assertEqual(self.run_program(build), "合計 72\n".encode("cp932"))

    def test_keywords_with_each_generator(self):
        """The name map in the build tree, absolute markers, the headers named as ever, GNU
        diagnostics and further options, with one source and with several."""
        if not GENERATORS:
            self.skipTest("neither make nor ninja is installed")
        extra = os.path.join(self.root, "extra", "MORE.JCP")
        os.makedirs(os.path.dirname(extra))
        with open(extra, "wb") as f:
            f.write(e2e.sjis('//INCLUDE=../shapes/inc\n#include "util.jhp"\n長方形 枠; // frame\n'
                             '文字 名[] = "未知"; // label\n'))
        spare = os.path.join(self.root, "extra", "SPARE.JCP")
        with open(spare, "wb") as f:
            f.write(e2e.sjis('//INCLUDE=../shapes/inc\n#include "util.jhp"\n'
                             '長方形 別枠; // spare\n'))
        src = os.path.realpath(self.src)
        cases = (
            # (the call, the name maps it writes, what the build prints)
            ("LINE_MARKERS NAME_MAP shapes.map HEADER_NAMES design MAIN.JCP "
             "OPTIONS --config-charset shift_jis",
             {"shapes.map": "\nvariable\t合計\ttotal\tMAIN.JCP:"}, None),
            ("NAME_MAP maps DIAGNOSTICS gnu MAIN.JCP ../extra/MORE.JCP " + spare,
             {"maps/MAIN.JCP.map": "\nvariable\t合計\ttotal\tMAIN.JCP:",
              "maps/__/extra/MORE.JCP.map": "\nvariable\t枠\tframe\tMORE.JCP:3\n",
              "maps/__root__%s.map" % spare: "\nvariable\t別枠\tspare\tSPARE.JCP:3\n"},
             "MORE.JCP:4:14: warning: undefined symbol"),
        )
        original = os.path.join(self.root, "CMakeLists.txt")
        shutil.copy(os.path.join(self.src, "CMakeLists.txt"), original)
        for (call, maps, printed), generator in itertools.product(cases, GENERATORS):
            with self.subTest(call=call, generator=generator):
                shutil.copy(original, os.path.join(self.src, "CMakeLists.txt"))
                self.edit_lists("sovra_translate(SHAPES_SOURCES %s)" % call)
                build = os.path.join(self.root, "build-%s-%d" % (generator[0], len(maps)))
                self.configure(build, BUILD_DIR, generator)
                log = self.cmake("--build", build)
                if printed:
                    self.assertIn(printed, log)
                self.assertEqual(self.run_program(build), b"total 72\n")
                for rel, row in maps.items():
                    with open(os.path.join(build, rel), encoding="utf-8") as f:
                        text = f.read()
                    self.assertTrue(text.startswith("kind\tjapanese\tascii\tdeclared\n"), rel)
                    self.assertIn(row, text)
                self.assertNotIn("Translating", self.cmake("--build", build))
                if "LINE_MARKERS" in call:
                    # The compiler takes the marker as it stands: an absolute path.
                    for pattern, source in (("MAIN.CPP", "MAIN.JCP"),
                                            ("inc/util.HPP", "inc/util.jhp")):
                        (output,) = glob.glob(os.path.join(build, "sovra", "*", "out", pattern))
                        with open(output, "rb") as f:
                            self.assertEqual(f.readline(), b'#line 1 "%s/%s"\r\n'
                                             % (src.encode(), source.encode()))
                self.cmake("--build", build, "--target", "clean")
                for rel in maps:
                    self.assertFalse(os.path.exists(os.path.join(build, rel)), rel)

    def test_fatal_warnings_stop_the_build_until_the_report_is_gone(self):
        # Two names for one variable: valid C++, and a finding of the check.
        main = os.path.join(self.src, "MAIN.JCP")
        os.chmod(main, 0o644)
        with open(main, "rb") as f:
            text = f.read()
        with open(main, "wb") as f:
            f.write(text + e2e.sjis("整数 個数; // Count\n整数 個数; // Number\n"))
        self.edit_lists("sovra_translate(SHAPES_SOURCES FATAL_WARNINGS MAIN.JCP)")
        for generator in GENERATORS:
            with self.subTest(generator=generator):
                build = os.path.join(self.root, "build-" + generator[0])
                self.configure(build, BUILD_DIR, generator)
                for attempt in ("first", "again"):
                    p = subprocess.run(["cmake", "--build", build], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, timeout=300)
                    log = p.stdout.decode("cp932", errors="replace")
                    self.assertNotEqual(p.returncode, 0, attempt)
                    self.assertIn("different word use same mean", log, attempt)
                    self.assertFalse(os.path.exists(os.path.join(build, "shapes")), attempt)
        with open(main, "wb") as f:
            f.write(text)
        for generator in GENERATORS:
            build = os.path.join(self.root, "build-" + generator[0])
            self.cmake("--build", build)
            self.assertEqual(self.run_program(build), b"total 72\n")

    def test_a_compile_error_names_the_header_where_it_is(self):
        # The compiler runs in the build tree: the markers name the sources by absolute paths.
        if "Ninja" not in GENERATORS:
            self.skipTest("ninja is not installed")
        self.edit_lists("sovra_translate(SHAPES_SOURCES LINE_MARKERS MAIN.JCP)")
        self.edit_header("        return (右下.横 - 左上.横) * (右下.縦 - 左上.縦);",
                         "        return (右下.横 - 左上.横) * ;")
        build = os.path.join(self.root, "build-ninja")
        self.configure(build, BUILD_DIR, "Ninja")
        p = subprocess.run(["cmake", "--build", build], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=300)
        self.assertNotEqual(p.returncode, 0)
        log = p.stdout.decode("utf-8", errors="replace")
        header = os.path.join(os.path.realpath(self.src), "inc", "util.jhp")
        found = re.search(r"(?m)^(/\S+):(\d+):\d+: error", log)
        self.assertTrue(found, log)
        self.assertEqual((found.group(1), found.group(2)), (header, "12"), log)
        with open(found.group(1), "rb") as f:
            self.assertIn(e2e.sjis("* ;").rstrip(b"\r\n"), f.read().split(b"\r\n")[11])

    def test_builds_through_the_installed_package(self):
        prefix = os.path.join(self.root, "prefix")
        self.cmake("--install", BUILD_DIR, "--prefix", prefix)
        self.assertEqual(os.listdir(os.path.join(prefix, "bin")), ["sovra"])
        for f in ("bin/sovra", "share/sovra/JP_KATA.CFG", "share/sovra/JP_HEN.CFG",
                  "share/sovra/KUGIRI.CFG", "share/man/man1/sovra.1"):
            self.assertTrue(os.path.exists(os.path.join(prefix, f)), f)
        build = os.path.join(self.root, "build")
        self.configure(build, os.path.join(prefix, "lib", "cmake", "sovra"))
        self.cmake("--build", build)
        self.assertEqual(self.run_program(build), b"total 72\n")

    def test_a_program_links_the_library(self):
        """sovra::sovra from the build tree and from the installed tree: a program translates the
        example in memory, with a header given as unsaved text."""
        prefix = os.path.join(self.root, "prefix")
        self.cmake("--install", BUILD_DIR, "--prefix", prefix)
        self.assertTrue(os.path.exists(os.path.join(prefix, "include", "sovra", "sovra.h")))
        app = os.path.join(self.root, "app")
        os.mkdir(app)
        with open(os.path.join(app, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.16)\nproject(app CXX)\n"
                    "set(CMAKE_CXX_STANDARD 17)\nfind_package(sovra REQUIRED)\n"
                    "add_executable(app app.cpp)\n"
                    "target_link_libraries(app PRIVATE sovra::sovra)\n")
        with open(os.path.join(app, "app.cpp"), "w") as f:
            f.write('#include <sovra/sovra.h>\n#include <cstdio>\n'
                    'int main(int, char** argv) {\n'
                    '    sovra::Options o;\n    o.directory = argv[1];\n'
                    '    o.config_dir = argv[2];\n    o.include_names = true;\n'
                    '    const sovra::Result r = sovra::Translate("MAIN.JCP", {}, o);\n'
                    '    for (const sovra::Output& out : r.outputs)\n'
                    '        std::printf("%s %zu\\n", out.name.c_str(), out.bytes.size());\n'
                    '    return r.status;\n}\n')
        config = os.path.join(e2e.SOURCE_DIR, "config")
        for package in (BUILD_DIR, os.path.join(prefix, "lib", "cmake", "sovra")):
            build = os.path.join(self.root, "build-app")
            shutil.rmtree(build, ignore_errors=True)
            self.cmake("-S", app, "-B", build, "-Dsovra_DIR=" + package)
            self.cmake("--build", build)
            p = subprocess.run([os.path.join(build, "app"), self.src, config],
                               stdout=subprocess.PIPE)
            self.assertEqual(p.returncode, 0, package)
            names = sorted(line.split()[0] for line in p.stdout.decode().splitlines())
            self.assertEqual(names, ["MAIN.CPP", "inc/util.hpp"], package)
            self.assertFalse(os.path.exists(os.path.join(self.src, "MAIN.CPP")))


if __name__ == "__main__":
    e2e.main()
