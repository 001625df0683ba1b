"""The translation driver: the passes over a source, include lines and headers, the up-to-date
test, and the lines as they are read and written."""
import os
import time
import unicodedata
import unittest

import e2e

# The delimiters of the shipped configuration, with the full-width blank and comma on line 2.
KUGIRI = " ;,(){}[]=+-*/<>&|!~:?%^#\"'\n　，\n"
NANDEKA = "なんでか　"


def out(*lines):
    """Standard output of a run: the banner, then the given lines."""
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


def decl_out(name):
    """The line a type declaration "ｓｔｒｕｃｔ 型 { // NAME" becomes."""
    return ("struct %s {" % name).ljust(41) + "//  "


class Translation(unittest.TestCase):
    # Source line, output line: the line translator's examples, through the whole program.
    LINES = [
        ("整数 個数;  // Count", "int Count;".ljust(41) + "//  個数"),
        ("個数 = 個数 + 1;    // 加算", "Count = Count + 1;  // 加算"),
        ("個数 = 個数 + 1;// 加算", "Count = Count + 1;// 加算"),
        ("for (整数 i = 0; i < 10; i++) { 個数 += i; } // loop",
         "for (int i = 0; i < 10; i++) { Count += i; } //  個数"),
        ("ｓｔｒｕｃｔ 日付型 { // DATE", decl_out("DATE")),
        ("日付型 今日; // Today", "DATE Today;".ljust(41) + "//  今日"),
        ("未定義 = 0;", "未定義 = 0;"),
        ("ｆｏｏ = 0;", "foo = 0;"),
        ('あいう = "データ";', 'ｱｲｳ = "ﾃﾞｰﾀ";'),
        ("x = 1; /* 個数 */ 個数 = 2;", "x = 1; /* 個数 */ 個数 = 2;"),
        ("個数，値 = 0;", "Count,値 = 0;"),
        ("日付Date = 0;", "日付Date = 0;"),
        ("    // 注釈", "    // 注釈"),
        ("    ", ""),
        ("\t\t// tab", "\t\t// tab"),
        ('#INCLUDE "DATA.JHP"', '#INCLUDE "DATA.JHP"'),
        ("最後", "最後"),  # the last line, without a line end, gets one
    ]

    def test_examples_line_by_line(self):
        with e2e.Case(kata="整数,int\n", hen="", kugiri=KUGIRI) as c:
            c.write("MAIN.JCP", "\n".join(src for src, _ in self.LINES))
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching MAIN.JCP",
                                        "MAIN.JCP(7):undefined symbol 未定義",
                                        "MAIN.JCP(9):undefined symbol あいう",
                                        "MAIN.JCP(9):undefined symbol データ",
                                        "MAIN.JCP(11):undefined symbol 値",
                                        "MAIN.JCP(12):undefined symbol 日付",
                                        "MAIN.JCP(17):undefined symbol 最後"))
            self.assertEqual(c.read("MAIN.CPP"),
                             e2e.sjis("".join(o + "\n" for _, o in self.LINES)))
            self.assertEqual(c.tmp_files(), [])

    def test_every_kana_keeps_its_sound(self):
        # Every full-width kana of Shift JIS, a line each. Its half-width form read back by
        # Unicode's compatibility mapping (NFKC, which joins a sound mark to the kana before it)
        # is the kana itself, as katakana; the five without a half-width form take the nearest.
        nearest = {"ヮ": "ﾜ", "ヰ": "ｲ", "ヱ": "ｴ", "ヵ": "ｶ", "ヶ": "ｹ"}
        kana = []
        for u in list(range(0x3041, 0x3097)) + list(range(0x30A1, 0x30F7)):
            try:
                chr(u).encode("cp932")
                kana.append(chr(u))
            except UnicodeEncodeError:
                pass
        self.assertEqual(len(kana), 83 + 86)
        with e2e.Case(kata="", hen="", kugiri=KUGIRI) as c:
            c.write("MAIN.JCP", "".join(k + "\n" for k in kana))
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            lines = c.read("MAIN.CPP").decode("cp932").split("\r\n")
        self.assertEqual(len(lines), len(kana) + 1)
        for k, han in zip(kana, lines):
            kata = chr(ord(k) + 0x60) if k < "\u30A0" else k
            self.assertTrue(all("\uFF61" <= h <= "\uFF9F" for h in han), (k, han))
            if kata in nearest:
                self.assertEqual(han, nearest[kata], k)
            else:
                self.assertEqual(unicodedata.normalize("NFKC", han), kata, k)
        # ガ to ド, バ to ポ, ヴ and their hiragana (Shift JIS has no ゔ).
        self.assertEqual(sum(len(han) == 2 for han in lines), 26 + 25)

    def test_include_line_names_the_translated_header(self):
        with e2e.Case() as c:
            c.write("DATA.JHP", "")
            c.write("MAIN.JCP", '#include "DATA.JHP"\n＃ｉｎｃｌｕｄｅ　”ＤＡＴＡ．ＪＨＰ”\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            # The full-width line is passed over as a name already handled, and translated
            # like the ASCII one.
            self.assertEqual(r.out, out("searching DATA.JHP", "searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"),
                             e2e.sjis('#include "data.hpp"\n#include "data.hpp"\n'))


class Includes(unittest.TestCase):
    def test_headers_through_recorded_directories(self):
        with e2e.Case() as c:
            c.write("inc/A.JHP", "ｓｔｒｕｃｔ 点 { // POINT\n")
            c.write("../lib/B.JHP", "整数 値; // Value\n")
            c.write("inc/C.JHP", "// not this one\n")
            c.write("C.JHP", "// the name as written comes first\n")
            c.write("MAIN.JCP", '//include=inc;../lib/\n#include "A.JHP"\n#include "B.JHP"\n'
                                '#include "C.JHP"\n点 p; // P\n値 = 1;\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching inc/A.JHP", "searching ../lib/B.JHP",
                                        "searching C.JHP", "searching MAIN.JCP"))
            self.assertEqual(c.read("inc/A.HPP"), e2e.sjis(decl_out("POINT") + "\n"))
            self.assertEqual(c.read("../lib/B.HPP"),
                             e2e.sjis("int Value;".ljust(41) + "//  値\n"))
            self.assertFalse(c.exists("inc/C.HPP"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(
                '//include=inc;../lib/\n#include "a.hpp"\n#include "b.hpp"\n#include "c.hpp"\n'
                + "POINT p;".ljust(41) + "//  \nValue = 1;\n"))
            self.assertEqual(c.tmp_files(), [])

    def test_nested_headers_are_processed_innermost_first(self):
        with e2e.Case() as c:
            c.write("A.JHP", '#include "B.JHP"\nｓｔｒｕｃｔ 線 { // LINE\n')
            c.write("B.JHP", '#include "C.JHP"\n')
            c.write("C.JHP", "ｓｔｒｕｃｔ 点 { // POINT\n")
            c.write("MAIN.JCP", '#include "A.JHP"\n点 p; 線 l;\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching C.JHP", "searching B.JHP", "searching A.JHP",
                                        "searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "a.hpp"\nPOINT p; LINE l;\n'))
            self.assertTrue(c.exists("B.HPP"))

    def test_a_cycle_stops_at_the_second_mention(self):
        with e2e.Case() as c:
            c.write("A.JHP", '#include "B.JHP"\n')
            c.write("B.JHP", '#include "A.JHP"\n')
            c.write("MAIN.JCP", '#include "A.JHP"\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching B.JHP", "searching A.JHP", "searching MAIN.JCP"))
            self.assertEqual(c.tmp_files(), [])

    def test_a_header_included_twice_is_processed_once(self):
        with e2e.Case() as c:
            # Processed twice, its type would enter the dictionary twice and be reported.
            c.write("C.JHP", "ｓｔｒｕｃｔ 点 { // POINT\n")
            c.write("A.JHP", '#include "C.JHP"\n')
            c.write("B.JHP", '#include "C.JHP"\n')
            c.write("MAIN.JCP", '#include "A.JHP"\n#include "B.JHP"\n#include "C.JHP"\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching C.JHP", "searching A.JHP", "searching B.JHP",
                                        "searching MAIN.JCP"))

    def test_the_same_header_under_two_letter_cases_counts_twice(self):
        with e2e.Case() as c:
            c.write("A.JHP", "整数 値; // Value\n")
            c.touch("A.JHP", -10)
            c.write("MAIN.JCP", '#include "A.JHP"\n#include "a.jhp"\n')
            r = c.run("MAIN.JCP")
            # The second name finds the output the first one wrote, up to date.
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching A.JHP", "searching a.jhp", "No update [a.jhp]",
                                        "searching MAIN.JCP"))
            self.assertEqual(sorted(os.listdir(c.src)), ["A.HPP", "A.JHP", "MAIN.CPP",
                                                         "MAIN.JCP"])

    def test_a_type_declared_twice_through_two_letter_cases_is_reported(self):
        with e2e.Case() as c:
            c.write("A.JHP", "ｓｔｒｕｃｔ 点 { // POINT\n")
            c.write("MAIN.JCP", '#include "A.JHP"\n#include "a.jhp"\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertIn(r.out.split(b"\n")[-2],
                          (e2e.out("Same Word [点] in [A.JHP(1)] & [a.jhp(1)]"),
                           e2e.out("Same Word [点] in [a.jhp(1)] & [A.JHP(1)]")))

    def test_an_unknown_header_is_reported_once(self):
        with e2e.Case() as c:
            c.write("A.JHP", '#include "NONE.JHP"\n')
            c.write("MAIN.JCP", '#include "NONE.JHP"\n#include "A.JHP"\n#include "NONE.JHP"\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 1)
            self.assertEqual(r.out, out("MAIN.JCP(1):Not defined file [NONE.JHP]",
                                        "searching A.JHP", "searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(
                '#include "none.hpp"\n#include "a.hpp"\n#include "none.hpp"\n'))

    def test_other_includes_are_left_alone(self):
        with e2e.Case() as c:
            c.write("x.h", "ｓｔｒｕｃｔ 点 { // POINT\n")
            c.write("MAIN.JCP", '#include <stdio.h>\n#include "x.h"\n#include "x.h\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("MAIN.JCP(3):include line Err", "searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"),
                             e2e.sjis('#include <stdio.h>\n#include "x.h"\n#include "x.h\n'))

    def test_a_database_left_over_changes_nothing(self):
        with e2e.Case() as c:
            c.write("A.JHP", "")
            c.write("B.JHP", "")
            for d in (c.tmp, c.src):
                with open(os.path.join(d, "redoinc.tmp"), "wb") as f:
                    f.write(b"A.JHP\r\n")
            c.write("MAIN.JCP", '#include "A.JHP"\n#include "B.JHP"\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching A.JHP", "searching B.JHP", "searching MAIN.JCP"))
            self.assertEqual(c.tmp_files(), ["redoinc.tmp"])  # another run's file: left alone

    def test_without_tmp_the_working_files_lie_in_the_current_directory(self):
        with e2e.Case() as c:
            c.write("A.JHP", "")
            c.write("MAIN.JCP", '#include "A.JHP"\n')
            r = c.run("MAIN.JCP", env={"TMP": None})
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching A.JHP", "searching MAIN.JCP"))
            self.assertEqual(sorted(os.listdir(c.src)), ["A.HPP", "A.JHP", "MAIN.CPP",
                                                         "MAIN.JCP"])


class UpToDate(unittest.TestCase):
    def test_no_update_while_the_outputs_hold_the_translation(self):
        with e2e.Case() as c:
            c.write("UTIL.JHP", "整数 値; // Value\n")
            c.write("MAIN.JCP", '#include "UTIL.JHP"\n値 = 1;\n')
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching UTIL.JHP", "searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "util.hpp"\nValue = 1;\n'))
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching UTIL.JHP", "No update [UTIL.JHP]",
                                        "searching MAIN.JCP", "No update [MAIN.JCP]"))
            # An edit that keeps an old time stamp (cp -p, an archive) is an edit all the same.
            c.write("MAIN.JCP", '#include "UTIL.JHP"\n値 = 2;\n')
            c.touch("MAIN.JCP", -100)
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching UTIL.JHP", "No update [UTIL.JHP]",
                                        "searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis('#include "util.hpp"\nValue = 2;\n'))

    def test_an_output_that_can_not_be_created(self):
        with e2e.Case() as c:
            c.write("MAIN.JCP", "x = 1;\n")
            os.mkdir(c.path("MAIN.CPP"))
            t = time.time() - 100
            os.utime(c.path("MAIN.CPP"), (t, t))
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 1)
            self.assertEqual(r.out, out("searching MAIN.JCP", NANDEKA + "MAIN.CPP"))
            self.assertEqual(os.listdir(c.path("MAIN.CPP")), [])
            self.assertEqual(c.tmp_files(), [])


class Lines(unittest.TestCase):
    def run_lines(self, c, text):
        c.write("MAIN.JCP", text)
        return c.run("MAIN.JCP")

    def test_be_carefull_from_twenty_one_lines(self):
        for lines, message in ((20, []), (21, ["be carefull"]), (300, ["be carefull"])):
            with self.subTest(lines=lines), e2e.Case() as c:
                r = self.run_lines(c, "x;\n" * lines)
                self.assertEqual(r.rc, 0)
                self.assertEqual(r.out, out(*(message + ["searching MAIN.JCP"])))
                self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("x;\n" * lines))

    def test_lines_are_numbered_as_they_stand_in_the_file(self):
        with e2e.Case() as c:
            long_line = "未定義 = " + "a" * 300 + " + 未定義;"
            r = self.run_lines(c, long_line + "\n未定義;\n")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching MAIN.JCP",
                                        "MAIN.JCP(1):undefined symbol 未定義",
                                        "MAIN.JCP(1):undefined symbol 未定義",
                                        "MAIN.JCP(2):undefined symbol 未定義"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(long_line + "\n未定義;\n"))

    def test_a_comment_past_byte_255_stays_as_written(self):
        with e2e.Case() as c:
            comment = "// " + "x" * 250 + " 値 を 使う"
            r = self.run_lines(c, "符号無し 整数 値; // value\n値 = 1; " + comment + "\n")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching MAIN.JCP"))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(
                "unsigned int value;".ljust(41) + "//  値\n" + "value = 1;" + comment + "\n"))

    def test_declarations_of_300_bytes(self):
        with e2e.Case() as c:
            # The ASCII names stand past byte 255 of their lines.
            type_line = "ｓｔｒｕｃｔ 点" + " " * 280 + "{ // Point"
            var_line = "点 原点;" + " " * 290 + "// origin"
            self.assertEqual(len(e2e.out(type_line)), 305)
            self.assertEqual(len(e2e.out(var_line)), 307)
            r = self.run_lines(c, type_line + "\n" + var_line + "\n原点.x = 0;\n")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching MAIN.JCP"))
            type_out = "struct Point" + " " * 280 + "{"
            var_out = "Point origin;"
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis(
                type_out + " " * (293 - len(type_out)) + "//  \n" +
                var_out.ljust(41) + "//  原点\n" + "origin.x = 0;\n"))

    def test_a_file_of_lone_cr_line_ends_keeps_its_lines_and_bytes(self):
        with e2e.Case() as c:
            lines = ["整数 値; // value"] + ["値 = 値 + %d; // 値 %d" % (i, i) for i in range(7000)]
            lines.append("未定義;")
            source = "\r".join(lines).encode("cp932") + b"\r"
            self.assertGreater(len(source), 180000)
            c.write("MAIN.JCP", source)
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("be carefull", "searching MAIN.JCP",
                                        "MAIN.JCP(%d):undefined symbol 未定義" % len(lines)))
            translated = ["int value;".ljust(41) + "//  値"]
            # The translated text is longer than the source's: the comment follows it directly.
            translated += ["value = value + %d;// 値 %d" % (i, i) for i in range(7000)]
            translated.append("未定義;")
            self.assertEqual(c.read("MAIN.CPP"), "\r".join(translated).encode("cp932") + b"\r")

    def test_a_long_line_with_japanese_names(self):
        with e2e.Case() as c:
            line = "整数 個数; // Count " + "x" * 280
            r = self.run_lines(c, line + "\n個数 = " + "個数 + " * 34 + "0;\n")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching MAIN.JCP"))
            # A translated line may grow past 255 bytes: nothing of it is lost.
            self.assertEqual(c.read("MAIN.CPP").split(b"\r\n")[1],
                             b"Count = " + b"Count + " * 34 + b"0;")

    def test_sources_that_can_not_be_read(self):
        with e2e.Case() as c:
            c.write("TEST", "x;\n")
            for name, message in (("TEST", "SourceFileName Err TEST"),
                                  ("NONE.JCP", "Open SourceFile Err NONE.JCP "),
                                  ("dir.d/TEST", "SourceFileName Err dir.d/TEST")):
                with self.subTest(name=name):
                    r = c.run(name)
                    self.assertEqual(r.rc, 1)
                    self.assertEqual(r.out, out(message))
                    self.assertEqual(c.tmp_files(), [])
            self.assertEqual(sorted(os.listdir(c.src)), ["TEST"])


if __name__ == "__main__":
    e2e.main()
