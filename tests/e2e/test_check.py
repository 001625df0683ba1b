"""The end-of-run check: names declared twice or inconsistently, reported after the run's
translation messages."""
import unittest

import e2e

# The shipped delimiters without the parentheses, so that a record's comment FILE(LINE) is one
# word of the report.
KUGIRI = " ;,{}[]=+-*/<>&|!~:?%^#\"'\n　，\n"


class Check(unittest.TestCase):
    def run_case(self, header, source):
        with e2e.Case(kata="整数,int\n", hen="", kugiri=KUGIRI) as c:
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
                      (e2e.out("Same Word [点] in [UTIL.JHP(1)] & [MAIN.JCP(2)]\n"),
                       e2e.out("Same Word [点] in [MAIN.JCP(2)] & [UTIL.JHP(1)]\n")))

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


if __name__ == "__main__":
    e2e.main()
