"""What a Linux developer's tools read: paths with '/', the name map of a run."""
import os
import unittest

import e2e


def out(*lines):
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


class Paths(unittest.TestCase):
    def test_the_separator_added_to_an_include_directory(self):
        for directive in ("inc", "inc/", "inc\\"):
            with self.subTest(directive=directive), e2e.Case() as c:
                c.write("inc/UTIL.JHP", "未知;\n")
                c.write("MAIN.JCP", "//INCLUDE=%s\n#include \"UTIL.JHP\"\n" % directive)
                r = c.run("MAIN.JCP")
                # A separator the user wrote stays as written; the added one is '/'.
                path = "inc\\UTIL.JHP" if directive == "inc\\" else "inc/UTIL.JHP"
                self.assertEqual(r.out, out("searching %s" % path,
                                            "%s(1):undefined symbol 未知" % path,
                                            "searching MAIN.JCP"))


class NameMap(unittest.TestCase):
    def test_the_map_of_a_project_with_headers_and_constants(self):
        with e2e.Case(kata="整数,int\n", hen="印字,printf\n") as c:
            c.write("inc/SHAPE.JHP", "ｓｔｒｕｃｔ 点 { // Point\n整数 横; // x\n};\n")
            c.write("MAIN.JCP", "//INCLUDE=inc\n#include \"SHAPE.JHP\"\n点 原点; // origin\n")
            r = c.run("--name-map", "out/app.map", "--depfile", "MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 1)  # no directory is made for a file the call names
            self.assertIn(b"Name Map Write Err out/app.map\n", r.out)
            r = c.run("--name-map", "app.map", "--depfile", "MAIN.d", "MAIN.JCP")
            self.assertEqual(r.rc, 0, r.out)
            self.assertEqual(c.read("app.map").decode("utf-8"),
                             "kind\tjapanese\tascii\tdeclared\n"
                             "constant\t整数\tint\t\n"
                             "type\t点\tPoint\tinc/SHAPE.JHP:1\n"
                             "constant\t印字\tprintf\t\n"
                             "variable\t横\tx\tinc/SHAPE.JHP:2\n"
                             "variable\t原点\torigin\tMAIN.JCP:3\n")
            self.assertTrue(c.read("MAIN.d").startswith(b"MAIN.CPP app.map: \\\n"))
            self.assertEqual([n for n in os.listdir(c.src) if n.startswith(".")], [])


if __name__ == "__main__":
    e2e.main()
