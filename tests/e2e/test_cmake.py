"""The CMake package: the shipped example configured and built through find_package(sovra)."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import e2e

BUILD_DIR = os.environ.get("SOVRA_BUILD_DIR", "")


class ExampleBuild(unittest.TestCase):
    def setUp(self):
        if not BUILD_DIR:
            self.skipTest("SOVRA_BUILD_DIR is not set")
        self.root = tempfile.mkdtemp(prefix="sovra-cmake-")
        self.src = os.path.join(self.root, "shapes")
        shutil.copytree(os.path.join(e2e.SOURCE_DIR, "examples", "shapes"), self.src)
        for generated in ("MAIN.CPP", "inc/util.HPP"):
            if os.path.exists(os.path.join(self.src, generated)):
                os.remove(os.path.join(self.src, generated))
        self.build = os.path.join(self.root, "build")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def cmake(self, *args):
        p = subprocess.run(["cmake", *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=300)
        self.assertEqual(p.returncode, 0, p.stdout.decode(errors="replace"))
        return p.stdout.decode(errors="replace")

    def build_example(self):
        return self.cmake("--build", self.build)

    def test_builds_and_retranslates_after_a_header_change(self):
        self.cmake("-S", self.src, "-B", self.build, "-Dsovra_DIR=" + BUILD_DIR)
        log = self.build_example()
        self.assertIn("Translating MAIN.JCP", log)
        program = os.path.join(self.build, "shapes")
        self.assertEqual(subprocess.run([program], stdout=subprocess.PIPE).stdout, b"total 72\n")

        log = self.build_example()
        self.assertNotIn("Translating", log)

        # A header that changes makes the source that includes it translated again.
        header = os.path.join(self.src, "inc", "util.jhp")
        with open(header, "rb") as f:
            text = f.read()
        text = text.replace(e2e.sjis("    整数 横;"), e2e.sjis("    長整数 横;"))
        later = time.time() + 10
        with open(header, "wb") as f:
            f.write(text)
        os.utime(header, (later, later))
        log = self.build_example()
        self.assertIn("Translating MAIN.JCP", log)
        with open(os.path.join(self.src, "inc", "util.HPP"), "rb") as f:
            self.assertIn(b"    long x;", f.read())
        self.assertEqual(subprocess.run([program], stdout=subprocess.PIPE).stdout, b"total 72\n")


    def test_builds_through_the_installed_package(self):
        prefix = os.path.join(self.root, "prefix")
        self.cmake("--install", BUILD_DIR, "--prefix", prefix)
        self.assertEqual(os.listdir(os.path.join(prefix, "bin")), ["sovra"])
        for f in ("bin/sovra", "share/sovra/JP_KATA.CFG", "share/sovra/JP_HEN.CFG",
                  "share/sovra/KUGIRI.CFG",
                  "share/man/man1/sovra.1"):
            self.assertTrue(os.path.exists(os.path.join(prefix, f)), f)
        self.cmake("-S", self.src, "-B", self.build,
                   "-Dsovra_DIR=" + os.path.join(prefix, "lib", "cmake", "sovra"))
        self.build_example()
        program = os.path.join(self.build, "shapes")
        self.assertEqual(subprocess.run([program], stdout=subprocess.PIPE).stdout, b"total 72\n")


if __name__ == "__main__":
    e2e.main()
