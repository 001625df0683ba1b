"""Dictionary records and names of any length: a line of a dictionary file is one record
however long, and a declared name of any length is found, replaced, checked and mapped whole."""
import unittest

import e2e



def twins(c1, c2):
    """Two names of 150 characters, 300 bytes, the first 255 of them shared: c1 and c2 have the
    same lead byte."""
    return c1 * 150, c1 * 127 + c2 + c1 * 22


LONG_A, LONG_B = twins("長", "値")
LONG_VAR, LONG_VAR_B = twins("変", "片")
LONG_ASCII = "longValue" + "V" * 291


def out(*lines):
    """Standard output of a run: the banner, then the given lines."""
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


def decl_out(name):
    """The line a type declaration "ｓｔｒｕｃｔ 型 { // NAME" becomes."""
    return ("struct %s {" % name).ljust(41) + "//  "


def same_word(word, place1, place2):
    """The type report in either order of its two records, which the sort leaves open."""
    return [out("searching MAIN.JCP", "Same Word [%s] in [%s] & [%s]" % (word, p1, p2))
            for p1, p2 in ((place1, place2), (place2, place1))]


class LongRecords(unittest.TestCase):
    def test_names_of_300_bytes_are_declared_replaced_and_used(self):
        source = ["ｓｔｒｕｃｔ %s { // LongType" % LONG_A,
                  "整数 %s; // %s" % (LONG_VAR, LONG_ASCII),
                  "%s 箱; // box" % LONG_A,
                  "%s = %s + 1;" % (LONG_VAR, LONG_VAR)]
        with e2e.Case(kata="整数,int\n", hen="") as c:
            c.write("MAIN.JCP", "\n".join(source) + "\n")
            r = c.run("MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching MAIN.JCP")))
            # The comment of line 2 goes to the first column from 41 in steps of 4 that is not
            # below the text's 305 bytes: 305 itself.
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("\n".join([
                decl_out("LongType"),
                "int %s;//  %s" % (LONG_ASCII, LONG_VAR),
                "LongType box;".ljust(41) + "//  箱",
                "%s = %s + 1;" % (LONG_ASCII, LONG_ASCII)]) + "\n"))
            self.assertEqual(c.tmp_files(), [])

    def test_a_constant_record_of_300_bytes_is_one_record(self):
        # The place runs on past byte 255 of its line, where the directory 線 begins: the line is
        # one record, whose place the report shows whole, and 線 is no name of its own.
        head = "点,POINT,"
        place = "inc/" + "d" * (255 - len(e2e.out(head)) - 4) + "/線/" + "e" * 27 + "/SHAPES.JHP(2)"
        line = head + place
        self.assertEqual((len(e2e.out(line)), e2e.out(line).index(e2e.out("/線"))), (300, 255))
        with e2e.Case(kata="整数,int\n" + line + "\n", hen="") as c:
            c.write("MAIN.JCP", "ｓｔｒｕｃｔ 点 { // PNT\nｓｔｒｕｃｔ 線 { // LINE\n")
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertIn(r.out, same_word("点", place, "MAIN.JCP(1)"))
            self.assertEqual(c.read("MAIN.CPP"),
                             e2e.sjis(decl_out("POINT") + "\n" + decl_out("LINE") + "\n"))

    def test_names_that_share_their_first_255_bytes_are_two_names(self):
        # Types and variables: the first type declared twice, the second between its two
        # declarations; the variables' names share their first 255 bytes as well.
        source = ["ｓｔｒｕｃｔ %s { // TypeA" % LONG_A,
                  "ｓｔｒｕｃｔ %s { // TypeB" % LONG_B,
                  "ｓｔｒｕｃｔ %s { // TypeA" % LONG_A,
                  "整数 %s; // a" % LONG_VAR,
                  "整数 %s; // b" % LONG_VAR_B,
                  "%s = %s;" % (LONG_VAR, LONG_VAR_B)]
        with e2e.Case(kata="整数,int\n", hen="") as c:
            c.write("MAIN.JCP", "\n".join(source) + "\n")
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertIn(r.out, same_word(LONG_A, "MAIN.JCP(1)", "MAIN.JCP(3)"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("\n".join([
                decl_out("TypeA"), decl_out("TypeB"), decl_out("TypeA"),
                "int a;".ljust(41) + "//  " + LONG_VAR,
                "int b;".ljust(41) + "//  " + LONG_VAR_B,
                "a = b;"]) + "\n"))

    def test_the_name_map_and_the_names_restored(self):
        source = ["ｓｔｒｕｃｔ %s { // LongType" % LONG_A,
                  "整数 %s; // %s" % (LONG_VAR, LONG_ASCII)]
        with e2e.Case(kata="整数,int\n", hen="") as c:
            c.write("MAIN.JCP", "\n".join(source) + "\n")
            r = c.run("--name-map", "app.map", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching MAIN.JCP")))
            self.assertEqual(c.read("app.map").decode("utf-8"),
                             "kind\tjapanese\tascii\tdeclared\n"
                             "constant\t整数\tint\t\n"
                             "type\t%s\tLongType\tMAIN.JCP:1\n"
                             "variable\t%s\t%s\tMAIN.JCP:2\n"
                             "file\tMAIN.JCP\tMAIN.CPP\t\n" % (LONG_A, LONG_VAR, LONG_ASCII))
            c.write("cc.log", b"MAIN.CPP:2:5: error: 'LongType' has no member '%s'\n"
                    % LONG_ASCII.encode())
            r = c.run("--restore-names", "app.map", "cc.log")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out.decode("utf-8"),
                             "MAIN.CPP:2:5: error: '%s' has no member '%s'\n" % (LONG_A, LONG_VAR))


if __name__ == "__main__":
    e2e.main()
