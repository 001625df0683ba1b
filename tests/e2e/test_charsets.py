"""Sources in other charsets: read in the charset --input-charset names and written back in it,
characters without a Shift JIS form kept, bytes that are no text of the charset refused, the
hint for a UTF-8 file read as Shift JIS, a project's own configuration in UTF-8, and the CMake
function's INPUT_CHARSET."""
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

import e2e

EXAMPLE = os.path.join(e2e.SOURCE_DIR, "examples", "shapes")
EXAMPLE_FILES = ("MAIN.JCP", "inc/util.jhp")
BUILD_DIR = os.environ.get("SOVRA_BUILD_DIR", "")


def out(*lines):
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


def text_in(text, charset):
    """Text with CR LF line ends in CHARSET, as an editor saves it."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode(charset)


def hint(name):
    return "%s: this file looks like UTF-8; add --input-charset utf-8" % name


def copy_example(c, charset):
    """The example under c.src/CHARSET, its files converted from Shift JIS into CHARSET."""
    for rel in EXAMPLE_FILES:
        with open(os.path.join(EXAMPLE, rel), "rb") as f:
            c.write(os.path.join(charset, rel), f.read().decode("cp932").encode(charset))
    return c.path(charset)


class InputCharset(unittest.TestCase):
    def test_the_options_in_the_help_and_a_charset_refused(self):
        with e2e.Case() as c:
            r = c.run("--help")
            self.assertEqual(r.rc, 0)
            for word in (b"--input-charset CHARSET", b"--config-charset CHARSET"):
                self.assertIn(word, r.out)
            c.write("MAIN.JCP", "x = 1;\n")
            for option in ("--input-charset", "--config-charset"):
                with self.subTest(option=option):
                    r = c.run(option, "klingon", "MAIN.JCP", stderr_ok=True)
                    self.assertEqual((r.rc, r.out), (2, e2e.BANNER))
                    self.assertEqual(r.err, b"sovra: %s takes shift_jis, utf-8 or another charset "
                                     b"that iconv reads and writes, not klingon\n"
                                     b"Usage: sovra [OPTION]... [--] SOURCE.JCP...\n"
                                     % option.encode())
            self.assertEqual(os.listdir(c.src), ["MAIN.JCP"])

    def test_the_example_in_other_charsets_gives_its_outputs_in_them(self):
        with e2e.Case() as c:
            sjis = copy_example(c, "cp932")
            r = c.run("--header-names=include", "MAIN.JCP", cwd=sjis)
            self.assertEqual(r.rc, 0, r.out)
            # Python's name of each, then iconv's.
            for charset, name in (("utf-8", "utf-8"), ("euc-jp", "euc-jp"),
                                  ("utf-16-le", "utf-16le")):
                with self.subTest(charset=charset):
                    tree = copy_example(c, charset)
                    mine = c.run("--input-charset", name, "--header-names=include", "MAIN.JCP",
                                 cwd=tree)
                    self.assertEqual((mine.rc, mine.out), (0, r.out))
                    for rel in ("MAIN.CPP", "inc/util.hpp"):
                        with open(os.path.join(sjis, rel), "rb") as f:
                            expected = f.read().decode("cp932").encode(charset)
                        with open(os.path.join(tree, rel), "rb") as f:
                            self.assertEqual(f.read(), expected, rel)
            if not shutil.which("c++"):
                self.skipTest("c++ is not installed")
            tree = c.path("utf-8")
            subprocess.run(["c++", "-Iinc", "-o", "shapes", "MAIN.CPP"], cwd=tree, check=True)
            self.assertEqual(subprocess.run(["./shapes"], cwd=tree, stdout=subprocess.PIPE).stdout,
                             b"total 72\n")

    def test_characters_without_a_shift_jis_form_come_out_as_they_went_in(self):
        # An emoji and 𠮷 have no Shift JIS form; 〜 and ¥ have one only one way (to ～ and to
        # a backslash). In comments they are no words; in a literal they are undefined symbols.
        source = ("// 😀 と 𠮷野家\r\n"
                  "整数 値; // value\r\n"
                  "値 = 1;  // 😀𠮷 〜 ¥ ～\r\n"
                  "印字(\"〜¥\");  // 〜¥\r"
                  "整数 😀; // smile\n")
        with e2e.Case() as c:
            c.write("M.JCP", source.encode("utf-8"))
            r = c.run("--input-charset=utf-8", "--name-map", "m.map", "M.JCP",
                      env={"LC_ALL": "C.UTF-8"})
            self.assertEqual(r.rc, 0, r.out)
            self.assertEqual(r.out.decode("utf-8"),
                             "SOVRA Version 1.2\nsearching M.JCP\nM.JCP(4):undefined symbol 〜¥\n")
            # Each line ends as it did: a lone CR as a lone CR, the others in CR LF.
            self.assertEqual(c.read("M.CPP").decode("utf-8"),
                             "// 😀 と 𠮷野家\r\n"
                             "int value;                               //  値\r\n"
                             "value = 1;// 😀𠮷 〜 ¥ ～\r\n"
                             "printf(\"〜¥\");// 〜¥\r"
                             "int smile;                               //  😀\r\n")
            self.assertIn("variable\t😀\tsmile\tM.JCP:5\n", c.read("m.map").decode("utf-8"))

    def test_each_source_of_a_call_has_codes_of_its_own(self):
        with e2e.Case() as c:
            c.write("A.JCP", "😀;\n".encode("utf-8"))
            c.write("B.JCP", "𠮷;\n".encode("utf-8"))
            r = c.run("--input-charset=utf-8", "A.JCP", "B.JCP", env={"LC_ALL": "C.UTF-8"})
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out.decode("utf-8"),
                             "SOVRA Version 1.2\nsearching A.JCP\nA.JCP(1):undefined symbol 😀\n"
                             "searching B.JCP\nB.JCP(1):undefined symbol 𠮷\n")
            self.assertEqual((c.read("A.CPP"), c.read("B.CPP")),
                             ("😀;\r\n".encode("utf-8"), "𠮷;\r\n".encode("utf-8")))

    def test_a_run_with_more_such_characters_than_the_area_holds(self):
        # 1880 codes for the run, the source's characters (read whole first) and then the
        # header's together.
        def comments(first, n):
            return "".join("// %s\n" % chr(first + i) for i in range(n))

        with e2e.Case() as c:
            c.write("A.JHP", text_in(comments(0x1F000, 1000), "utf-8"))
            c.write("MAIN.JCP", text_in('#include "A.JHP"\n' + comments(0x1F400, 1000), "utf-8"))
            r = c.run("--input-charset", "utf-8", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (1, out("A.JHP(881):more than 1880 characters "
                                                    "without a Shift JIS form in the run",
                                                    "be carefull", "searching MAIN.JCP")))
            self.assertFalse(c.exists("A.HPP"))
            self.assertTrue(c.exists("MAIN.CPP"))

    def test_bytes_that_are_no_utf8_are_reported_and_nothing_is_written(self):
        with e2e.Case() as c:
            c.write("inc/BAD.JHP", b"// fine\r\n// \xff\r\n")
            c.write("MAIN.JCP", text_in('//INCLUDE=inc\n#include "BAD.JHP"\n整数 値; // v\n',
                                        "utf-8"))
            r = c.run("--input-charset", "utf-8", "MAIN.JCP")
            # The header's passes do not run; the source's do.
            self.assertEqual((r.rc, r.out), (1, out("inc/BAD.JHP(2):invalid UTF-8",
                                                    "searching MAIN.JCP")))
            self.assertFalse(c.exists("inc/BAD.HPP"))
            self.assertTrue(c.exists("MAIN.CPP"))
            # A source that is no UTF-8 leaves its previous output as it was.
            c.write("MAIN.JCP", e2e.sjis("整数 値; // v\n"))
            c.write("MAIN.CPP", b"old")
            r = c.run("--input-charset", "utf-8", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (1, out("MAIN.JCP(1):invalid UTF-8")))
            self.assertEqual(c.read("MAIN.CPP"), b"old")

    def test_a_utf8_file_read_as_shift_jis_is_refused_with_the_hint(self):
        with e2e.Case() as c:
            c.write("inc/U.JHP", text_in("// 説明\n無し 関数();\n", "utf-8"))
            c.write("MAIN.JCP", e2e.sjis('//INCLUDE=inc\n#include "U.JHP"\n整数 値; // v\n'))
            r = c.run("MAIN.JCP")
            # The header's passes do not run, and nothing is written for it; the source's do.
            self.assertEqual((r.rc, r.out), (1, out(hint("inc/U.JHP"), "searching MAIN.JCP")))
            self.assertFalse(c.exists("inc/U.HPP"))
            self.assertTrue(c.read("MAIN.CPP").startswith(b'//INCLUDE=inc\r\n#include "u.hpp"\r\nint'))
            for args, rc in ((("--input-charset", "utf-8"), 1), (("--input-charset", "shift_jis"), 0)):
                with self.subTest(args=args):
                    # Read as UTF-8, the source is invalid; Shift JIS asked for outright is read
                    # as such.
                    r = c.run(*args, "MAIN.JCP")
                    self.assertEqual(r.rc, rc)
                    self.assertNotIn(b"looks like UTF-8", r.out)
            # A one-line source whose UTF-8 bytes are valid Shift JIS pairs as well.
            c.write("ONE.JCP", text_in("整数 値; // v\n", "utf-8"))
            r = c.run("ONE.JCP")
            self.assertEqual((r.rc, r.out), (1, out(hint("ONE.JCP"))))
            self.assertFalse(c.exists("ONE.CPP"))
            r = c.run("--input-charset", "shift_jis", "ONE.JCP")
            self.assertEqual(r.rc, 0)
            self.assertTrue(c.exists("ONE.CPP"))

    def test_shift_jis_files_are_not_taken_for_utf8(self):
        # Kana, kanji of both levels, half-width kana, full-width letters and symbols, and a
        # line of level-2 kanji alone, whose lead bytes are those that begin UTF-8 characters.
        texts = ("// 日本語のテキストです。\n整数 値; // 値\n",
                 "// ｶﾀｶﾅ とＡＢＣ、①②\n",
                 "// 漾漿潺澁\n",
                 "文字 名前[] = \"データ\"; // name\n")
        for text in texts:
            with self.subTest(text=text), e2e.Case(kata="整数,int\n文字,char\n") as c:
                c.write("MAIN.JCP", e2e.sjis(text))
                r = c.run("MAIN.JCP")
                self.assertNotIn(b"looks like UTF-8", r.out)
                self.assertTrue(c.exists("MAIN.CPP"))

    def test_iso_2022_jp_through_a_run_and_back(self):
        # Shift sequences around every run of JIS X 0208, the comments' kanji and kana among
        # them; the ASCII names replace the Japanese ones and the rest comes back as it went in.
        with e2e.Case() as c:
            c.write("inc/UTIL.JHP", text_in("ｓｔｒｕｃｔ 点 {  // Point\n"
                                            "    整数 横;  // x\n};  // 点の終わり\n",
                                            "iso2022_jp"))
            c.write("MAIN.JCP", text_in('//INCLUDE=inc\n#include "UTIL.JHP"\n'
                                        "点 原点;  // origin\n原点.横 = 0;  // 漢字とカナ\n",
                                        "iso2022_jp"))
            r = c.run("--input-charset", "iso-2022-jp", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching inc/UTIL.JHP",
                                                    "searching MAIN.JCP")))
            self.assertEqual(c.read("inc/UTIL.HPP"), text_in(
                "struct Point {".ljust(41) + "//  \n" + "    int x;".ljust(41) + "//  横\n"
                "};  // 点の終わり\n", "iso2022_jp"))
            self.assertEqual(c.read("MAIN.CPP"), text_in(
                '//INCLUDE=inc\n#include "util.hpp"\n' + "Point origin;".ljust(41) +
                "//  原点\norigin.x = 0; // 漢字とカナ\n", "iso2022_jp"))

    def test_an_output_its_charset_can_not_hold_is_not_written(self):
        # ISO-2022-JP has no half-width kana, which the width conversion makes of full-width
        # kana in the program text; in a comment they stay full width.
        with e2e.Case() as c:
            c.write("UTIL.JHP", text_in("// ヘッダ\n印字(\"カナ\");\n", "iso2022_jp"))
            c.write("MAIN.JCP", text_in('#include "UTIL.JHP"\n整数 値; // v\n値 = 1;\n'
                                        '印字("データ");  // データ\n', "iso2022_jp"))
            previous = {"UTIL.HPP": b"previous header\r\n", "MAIN.CPP": b"previous source\r\n"}
            for name, content in previous.items():
                c.write(name, content)
                c.touch(name, -100)
            r = c.run("--input-charset", "iso-2022-jp", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (1, out(
                "searching UTIL.JHP", "UTIL.JHP(2):undefined symbol カナ",
                "UTIL.HPP(2):cannot be written in ISO-2022-JP",
                "searching MAIN.JCP", "MAIN.JCP(4):undefined symbol データ",
                "MAIN.CPP(4):cannot be written in ISO-2022-JP")))
            for name, content in previous.items():
                self.assertEqual(c.read(name), content, name)
            self.assertEqual(sorted(os.listdir(c.src)),
                             ["MAIN.CPP", "MAIN.JCP", "UTIL.HPP", "UTIL.JHP"])
            self.assertEqual(c.tmp_files(), [])
            # Kept as they are, the literals fit.
            r = c.run("--input-charset", "iso-2022-jp", "--keep-literals", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching UTIL.JHP", "searching MAIN.JCP")))
            self.assertEqual(c.read("MAIN.CPP"), text_in(
                '#include "util.hpp"\n' + "int v;".ljust(41) + "//  値\nv = 1;\n"
                'printf("データ");// データ\n', "iso2022_jp"))

    def test_a_byte_order_mark_is_kept(self):
        with e2e.Case() as c:
            c.write("inc/A.JHP", text_in("\ufeff整数 値; // v\n", "utf-8"))
            c.write("MAIN.JCP", text_in('\ufeff//INCLUDE=inc\n#include "A.JHP"\n値 = 1;\n', "utf-8"))
            r = c.run("--input-charset", "utf-8", "MAIN.JCP")
            # The directive after the mark is in column 1: the header is found.
            self.assertEqual((r.rc, r.out), (0, out("searching inc/A.JHP", "searching MAIN.JCP")))
            self.assertEqual(c.read("MAIN.CPP"),
                             text_in('\ufeff//INCLUDE=inc\n#include "a.hpp"\nv = 1;\n', "utf-8"))
            self.assertTrue(c.read("inc/A.HPP").startswith("\ufeffint v;".encode("utf-8")))


class ConfigCharset(unittest.TestCase):
    def test_a_projects_own_utf8_configuration(self):
        with e2e.Case() as c:
            dict_dir = c.path("dict")
            os.mkdir(dict_dir)
            for name in e2e.CONFIG_FILES:
                with open(os.path.join(e2e.CONFIG_DIR, name), "rb") as f:
                    text = f.read().decode("cp932")
                if name == "JP_KATA.CFG":
                    text += "😀型,Smile\r\n"
                with open(os.path.join(dict_dir, name), "wb") as f:
                    f.write(text.encode("utf-8"))
            c.write("MAIN.JCP", text_in("😀型 値; // face\n印字(値);\n", "utf-8"))
            r = c.run("--config-dir", "dict", "--config-charset", "utf-8", "--input-charset",
                      "utf-8", "MAIN.JCP")
            self.assertEqual((r.rc, r.out), (0, out("searching MAIN.JCP")))
            self.assertEqual(c.read("MAIN.CPP"),
                             text_in("Smile face;                              //  値\n"
                                     "printf(face);\n", "utf-8"))
            # Read as Shift JIS, the same files know neither name.
            os.remove(c.path("MAIN.CPP"))
            r = c.run("--config-dir", "dict", "--input-charset", "utf-8", "MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertIn(b"MAIN.JCP(1):undefined symbol", r.out)

    def test_shift_jis_configuration_read_as_utf8_is_reported(self):
        with e2e.Case(kata="int,int\n整数,int\n") as c:
            c.write("MAIN.JCP", text_in("整数 値; // v\n", "utf-8"))
            r = c.run("--config-charset", "utf-8", "--input-charset", "utf-8", "MAIN.JCP")
            self.assertEqual(r.rc, 1)
            self.assertTrue(r.out.startswith(out(
                os.path.join(c.exe_dir, "JP_KATA.CFG") + "(2):invalid UTF-8")), r.out)


class CMakeFunction(unittest.TestCase):
    def test_input_charset_is_passed_on(self):
        if not BUILD_DIR:
            self.skipTest("SOVRA_BUILD_DIR is not set")
        root = tempfile.mkdtemp(prefix="sovra-cmake-")
        try:
            src = os.path.join(root, "shapes")
            shutil.copytree(EXAMPLE, src)
            for rel in EXAMPLE_FILES:
                path = os.path.join(src, rel)
                with open(path, "rb") as f:
                    text = f.read().decode("cp932")
                with open(path, "wb") as f:
                    f.write(text.encode("utf-8"))
            with open(os.path.join(src, "CMakeLists.txt"), "r+") as f:
                text = f.read().replace("sovra_translate(SHAPES_SOURCES MAIN.JCP)",
                                        "sovra_translate(SHAPES_SOURCES INPUT_CHARSET utf-8 "
                                        "MAIN.JCP)")
                f.seek(0)
                f.write(text)
                f.truncate()
            build = os.path.join(root, "build")
            for args in (("-S", src, "-B", build, "-Dsovra_DIR=" + BUILD_DIR),
                         ("--build", build)):
                p = subprocess.run(["cmake", *args], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, timeout=300)
                self.assertEqual(p.returncode, 0, p.stdout.decode(errors="replace"))
            self.assertNotIn(b"looks like UTF-8", p.stdout)
            self.assertEqual(subprocess.run([os.path.join(build, "shapes")],
                                            stdout=subprocess.PIPE).stdout, b"total 72\n")
            main = glob.glob(os.path.join(build, "sovra", "*", "out", "MAIN.CPP"))
            self.assertEqual(len(main), 1)
            with open(main[0], "rb") as f:
                self.assertIn("// 長方形の面積を三回足して二倍にする".encode("utf-8"), f.read())
        finally:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    e2e.main()
