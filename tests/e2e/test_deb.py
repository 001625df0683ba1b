"""The Debian package: `cpack -G DEB` in the build tree packs every file that the install rules
install, under /usr; unpacked into a scratch root, its binary finds the configuration in
../share/sovra and translates the example, which compiles and runs, and its CMake package
builds the example too. Nothing is installed on the machine."""
import os
import shutil
import subprocess
import tempfile
import unittest

import e2e

BUILD_DIR = os.environ.get("SOVRA_BUILD_DIR", "")
TOOLS = ("cpack", "dpkg-deb", "c++")


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, n), root)
                  for d, _, files in os.walk(root) for n in files)


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS),
                     "needs %s (Debian: cmake, dpkg, g++)" % ", ".join(TOOLS))
class DebianPackage(unittest.TestCase):
    def setUp(self):
        if not BUILD_DIR:
            self.skipTest("SOVRA_BUILD_DIR is not set")
        self.root = tempfile.mkdtemp(prefix="sovra-deb-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_ok(self, *args, cwd=None, env=None):
        p = subprocess.run(args, cwd=cwd, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=300)
        self.assertEqual(p.returncode, 0, "%s:\n%s" % (args, p.stdout.decode(errors="replace")))
        return p.stdout

    def test_package_unpacked_into_a_scratch_root(self):
        packages = os.path.join(self.root, "packages")
        self.run_ok("cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                    "-B", packages)
        (deb,) = [os.path.join(packages, n) for n in os.listdir(packages) if n.endswith(".deb")]
        arch = self.run_ok("dpkg", "--print-architecture").decode().strip()
        self.assertEqual(os.path.basename(deb), "sovra_%s_%s.deb" % (e2e.BANNER.split()[-1].decode(),
                                                                    arch))
        fields = dict(line.split(": ", 1) for line in self.run_ok(
            "dpkg-deb", "--showformat=Package: ${Package}\nVersion: ${Version}\n"
            "Section: ${Section}\nArchitecture: ${Architecture}\nMaintainer: ${Maintainer}\n"
            "Depends: ${Depends}\n", "--show", deb).decode().splitlines())
        self.assertEqual((fields["Package"], fields["Section"], fields["Architecture"]),
                         ("sovra", "devel", arch))
        self.assertEqual(fields["Version"], e2e.BANNER.split()[-1].decode())
        self.assertRegex(fields["Maintainer"], r".+ <.+@.+>")
        self.assertRegex(fields["Depends"], r"(^|, )libc6( |,|$)")

        # Every file that installing puts under a prefix, and nothing else, under /usr.
        scratch = os.path.join(self.root, "scratch")
        self.run_ok("dpkg-deb", "-x", deb, scratch)
        prefix = os.path.join(self.root, "prefix")
        self.run_ok("cmake", "--install", BUILD_DIR, "--prefix", prefix)
        self.assertEqual(files_under(os.path.join(scratch, "usr")), files_under(prefix))
        self.assertEqual(sorted(os.listdir(scratch)), ["usr"])
        for rel in ("bin/sovra", "share/sovra/JP_KATA.CFG", "share/sovra/JP_HEN.CFG",
                    "share/sovra/KUGIRI.CFG", "share/man/man1/sovra.1",
                    "lib/cmake/sovra/sovraConfig.cmake"):
            self.assertTrue(os.path.isfile(os.path.join(scratch, "usr", rel)), rel)

        sovra = os.path.join(scratch, "usr", "bin", "sovra")
        env = {k: v for k, v in os.environ.items() if k != "SOVRA_CONFIG_DIR"}
        version = self.run_ok(sovra, "--version", env=env)
        self.assertIn(b"Configuration read from %s/usr/bin/../share/sovra/\n" % scratch.encode(),
                      version)
        work = os.path.join(self.root, "shapes")
        shutil.copytree(os.path.join(e2e.SOURCE_DIR, "examples", "shapes"), work)
        tmp = os.path.join(self.root, "tmp")
        os.mkdir(tmp)
        env["TMP"] = tmp + "/"
        self.run_ok(sovra, "--header-names=include", "MAIN.JCP", cwd=work, env=env)
        self.run_ok("c++", "-std=c++17", "-Iinc", "-o", "shapes", "MAIN.CPP", cwd=work)
        self.assertEqual(self.run_ok(os.path.join(work, "shapes")), b"total 72\n")
        self.assertEqual(os.listdir(tmp), [])

        # The packed CMake package, from the scratch root.
        if not shutil.which("make"):
            return
        build = os.path.join(self.root, "build")
        self.run_ok("cmake", "-S", work, "-B", build, "-G", "Unix Makefiles",
                    "-Dsovra_DIR=" + os.path.join(scratch, "usr", "lib", "cmake", "sovra"))
        self.assertIn(b"Translating MAIN.JCP", self.run_ok("cmake", "--build", build))
        self.assertEqual(self.run_ok(os.path.join(build, "shapes")), b"total 72\n")


if __name__ == "__main__":
    e2e.main()
