"""The end-of-run check: names declared twice or inconsistently, reported after the run's
translation messages."""
import os
import unittest

import e2e


def same_word(word, place1, place2):
    """The type report in either order of its two records, which the sort leaves open."""
    return (e2e.out("Same Word [%s] in [%s] & [%s]\n" % (word, place1, place2)),
            e2e.out("Same Word [%s] in [%s] & [%s]\n" % (word, place2, place1)))


class Check(unittest.TestCase):
    def run_case(self, header, source):
        with e2e.Case(kata="整数,int\n", hen="") as c:
            c.write("UTIL.JHP", header)
            c.write("MAIN.JCP", source)
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(c.tmp_files(), [])
            return r.out

    def test_a_type_declared_in_a_source_and_its_header(self):
        out = self.run_case("ｓｔｒｕｃｔ 点 { // POINT\n",
                            '#include "UTIL.JHP"\nｓｔｒｕｃｔ 点 { // PNT\n未定義;\n')
        translation = e2e.out("searching UTIL.JHP\nsearching MAIN.JCP\n"
                              "MAIN.JCP(3):undefined symbol 未定義\n")
        self.assertTrue(out.startswith(e2e.BANNER + translation), out)
        self.assertIn(out[len(e2e.BANNER + translation):],
                      same_word("点", "UTIL.JHP(1)", "MAIN.JCP(2)"))

    def test_variables_paired_inconsistently_both_ways(self):
        out = self.run_case("整数 位置; // POS\n整数 個数; // Count\n",
                            '#include "UTIL.JHP"\n整数 場所; // POS\n整数 個数; // Number\n')
        records = {
            "pos": ("位置,POS,UTIL.JHP(1)\n", "場所,POS,MAIN.JCP(2)\n"),
            "count": ("個数,Count,UTIL.JHP(2)\n", "個数,Number,MAIN.JCP(3)\n"),
        }
        report = out[len(e2e.BANNER + e2e.out("searching UTIL.JHP\nsearching MAIN.JCP\n")):]
        blocks = [b for b in report.split(b"\n\n") if b]
        # Check 2 (one name, two meanings) comes before check 3 (one meaning, two names); the
        # sort leaves the order of the two records of a report open.
        self.assertEqual(len(blocks), 2, report)
        for block, key in zip(blocks, ("count", "pos")):
            head, first, second = block.split(b"\n")
            self.assertEqual(head, b"different word use same mean ")
            pair = {first.decode("cp932") + "\n", second.decode("cp932") + "\n"}
            self.assertTrue(all(line.startswith("    ") for line in pair), block)
            self.assertEqual({line[4:] for line in pair}, set(records[key]), block)

    def test_consistent_names_give_no_report(self):
        out = self.run_case("整数 位置; // POS\n", '#include "UTIL.JHP"\n整数 位置; // POS\n')
        self.assertEqual(out, e2e.BANNER + e2e.out("searching UTIL.JHP\nsearching MAIN.JCP\n"))


class Places(unittest.TestCase):
    """The place of a type record is its third field whole: the shipped delimiters (parentheses
    and the slash among them) do not cut it."""

    def test_relative_and_absolute_places(self):
        with e2e.Case(kata="整数,int\n", hen="") as c:
            c.write("inc/A.JHP", "// a\n// b\nｓｔｒｕｃｔ 点 { // POINT\n")
            c.write("../B.JHP", "//\n" * 11 + "ｓｔｒｕｃｔ 点 { // PNT\n")
            absolute = c.path("C.JHP")
            c.write(absolute, "ｓｔｒｕｃｔ 線 { // LINE\n")
            c.write("MAIN.JCP", '#include "inc/A.JHP"\n#include "../B.JHP"\n#include "%s"\n'
                                "ｓｔｒｕｃｔ 線 { // SEGMENT\n" % absolute)
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            searching = e2e.BANNER + e2e.out("searching inc/A.JHP\nsearching ../B.JHP\n"
                                             "searching %s\nsearching MAIN.JCP\n" % absolute)
            self.assertTrue(r.out.startswith(searching), r.out)
            # 線 sorts before 点.
            line, point = r.out[len(searching):].split(b"\n", 1)
            # A type record holds 39 bytes of its place, however long the temporary directory.
            self.assertIn(line + b"\n", same_word("線", (absolute + "(1)")[:39], "MAIN.JCP(4)"))
            self.assertIn(point, same_word("点", "inc/A.JHP(3)", "../B.JHP(12)"))

    def test_a_record_that_can_not_be_read_shows_no_place(self):
        # The last constant line has no line end, so the first declared record joins it: the
        # count is one more than the lines, and the last record can't be read. Its sort word is
        # that of the record before it, which was read last; where it comes second in the pair,
        # its bracket and the line end are left out, so the output ends in "& ". Where it comes
        # first, it shows the place of the record read before it, the second one of the pair
        # before.
        kata = "円,CIRCLE,inc/A.JHP(3)\n円,CIRC,../B.JHP(12)\n点,POINT,P.JHP(1),"
        with e2e.Case(kata=kata, hen="") as c:
            c.write("MAIN.JCP", "ｓｔｒｕｃｔ 線 { // LINE\n")
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(c.tmp_files(), [])
        searching = e2e.BANNER + e2e.out("searching MAIN.JCP\nMAIN.JCP(1):undefined symbol 線\n")
        self.assertTrue(r.out.startswith(searching), r.out)
        circle, point = r.out[len(searching):].split(b"\n", 1)
        self.assertIn(circle + b"\n", same_word("円", "inc/A.JHP(3)", "../B.JHP(12)"))
        second = circle[circle.rindex(b"[") + 1:-1].decode("cp932")
        self.assertIn(point, (e2e.out("Same Word [点] in [P.JHP(1)] & "),
                              e2e.out("Same Word [点] in [%s] & [P.JHP(1)]\n" % second)))


if __name__ == "__main__":
    e2e.main()


class FatalWarnings(unittest.TestCase):
    """--fatal-warnings: any report fails the run, which still writes its outputs; and a build
    that failed on one fails again, the reports shown again, until it is gone."""

    def test_each_kind_of_report_fails_the_run(self):
        cases = (
            # (the source, the beginning of the report it gives)
            ("未定義 = 1;\n", "MAIN.JCP(1):undefined symbol 未定義"),
            ("ｓｔｒｕｃｔ 点 { // POINT\nｓｔｒｕｃｔ 点 { // PNT\n", "Same Word [点]"),
            ("整数 個数; // Count\n整数 個数; // Number\n", "different word use same mean"),
            ('#include UTIL.JHP\n', "MAIN.JCP(1):include line Err"),
        )
        for source, report in cases:
            with self.subTest(report=report), e2e.Case(kata="整数,int\n", hen="") as c:
                c.write("MAIN.JCP", source)
                r = c.run("MAIN.JCP")
                self.assertEqual(r.rc, 0, "a report is no failure by itself")
                expected = c.read("MAIN.CPP")
                os.remove(c.path("MAIN.CPP"))
                for attempt in ("written", "kept"):
                    r = c.run("--fatal-warnings", "MAIN.JCP")
                    self.assertEqual(r.rc, 1, attempt)
                    self.assertIn(e2e.out(report), r.out, attempt)
                    self.assertEqual(c.read("MAIN.CPP"), expected, attempt)
                    self.assertEqual(os.stat(c.path("MAIN.CPP")).st_mtime, 0,
                                     "dated for make to try again")
                self.assertIn(b"No update [MAIN.JCP]\n", r.out, "the second time")
                c.write("MAIN.JCP", "整数 個数; // Count\n")
                r = c.run("--fatal-warnings", "MAIN.JCP")
                self.assertEqual((r.rc, r.out),
                                 (0, e2e.BANNER + e2e.out("searching MAIN.JCP\n")))
                self.assertEqual(c.tmp_files(), [])
