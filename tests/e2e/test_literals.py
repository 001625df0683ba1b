"""--keep-literals: string and character literals stand in the output as they stand in the source,
their words neither replaced, nor brought to half width, nor reported."""
import unittest

import e2e


def out(*lines):
    """Standard output of a run: the banner, then the given lines."""
    return e2e.BANNER + e2e.out("".join(line + "\n" for line in lines))


def decl(text, name=""):
    """A line on which a type name was replaced: the variable's name at column 41 (or 45, ...)."""
    column = 41
    while len(e2e.out(text)) > column:
        column += 4
    return text + " " * (column - len(e2e.out(text))) + "//  " + name


# The header of the run: a type, and a variable whose initial value holds a "//" and the type's
# name.
HEADER = ("ｓｔｒｕｃｔ 点 {  // Point\n"
          "    整数 横;  // x\n"
          "};\n"
          '文字 挨拶[] = "こんにちは // 点";  // greeting\n')
HEADER_OUT = [decl("struct Point {"),
              decl("    int x;", "横"),
              "};",
              decl('char greeting[] = "こんにちは // 点";', "挨拶")]

# Source line, output line with the option, on the shipped configuration.
LINES = [
    ("//INCLUDE=inc", "//INCLUDE=inc"),
    ('#include "UTIL.JHP"', '#include "util.hpp"'),
    ("整数 名前;  // name", decl("int name;", "名前")),
    # A literal beside the name it holds.
    ('名前 = "名前";', 'name = "名前";'),
    # Full width and kana stay as they are, a voiced one too.
    ('印字("データ　，：");  // 出す', 'printf("データ　，：");// 出す'),
    # An escaped quote and a // inside: the comment is the one after the literal.
    ('印字("a\\"// 名前"); 名前++;  // 数える', 'printf("a\\"// 名前"); name++;// 数える'),
    # A declaration whose value holds a //: the ASCII name comes from the real comment.
    ('文字 値[] = "a//b 値";  // value', decl('char value[] = "a//b 値";', "値")),
    # A raw string with )" inside its delimiter.
    ('名前 = R"x( )" 名前 )x" + 名前;', 'name = R"x( )" 名前 )x" + name;'),
    # Character literals, the quote of the other kind among them.
    ("c = '名'; d = '\\''; e = '\"'; f = 名前;", "c = '名'; d = '\\''; e = '\"'; f = name;"),
    # 表 ends in the byte of a backslash, which escapes nothing; prefixes belong to the literal.
    ('s = u8"表" L"表"; 名前 = 0;  // 表', 's = u8"表" L"表"; name = 0;  // 表'),
    # A ' inside a number is no literal.
    ("x = 1'000 + 名前;", "x = 1'000 + name;"),
    # Names of the header beside and inside a literal.
    ('点 原点;  // origin', decl("Point origin;", "原点")),
    ('印字("%s 点 原点", 挨拶);', 'printf("%s 点 原点", greeting);'),
    # A full-width ／／ begins a comment, literals after it included.
    ('名前 = 1;  ／／ "名前"', 'name = 1;  // "名前"'),
    # "#include" inside a literal makes no include line.
    ('印字("#include"); // "NONE.JHP"', 'printf("#include");// "NONE.JHP"'),
    # A literal without its end runs to the line end, and a line ends every literal: the second
    # line of a raw string is program text.
    ('y = "未完 名前  ', 'y = "未完 名前  '),
    ('s = R"(一行目 名前', 's = R"(一行目 名前'),
    ('名前 二行目)";', 'name 二行目)";'),
]


class KeptLiterals(unittest.TestCase):
    def layout(self, c):
        c.write("inc/UTIL.JHP", HEADER)
        c.write("MAIN.JCP", "".join(src + "\n" for src, _ in LINES))

    def test_literal_cases_line_by_line(self):
        with e2e.Case() as c:
            self.layout(c)
            r = c.run("--keep-literals", "MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching inc/UTIL.JHP",
                                        "searching MAIN.JCP",
                                        "MAIN.JCP(18):undefined symbol 二行目"))
            self.assertEqual(c.read("inc/UTIL.HPP"),
                             e2e.sjis("".join(line + "\n" for line in HEADER_OUT)))
            self.assertEqual(c.read("MAIN.CPP"), e2e.sjis("".join(o + "\n" for _, o in LINES)))
            self.assertEqual(c.tmp_files(), [])

    def test_without_the_option_literals_are_text(self):
        with e2e.Case() as c:
            self.layout(c)
            r = c.run("MAIN.JCP")
            self.assertEqual(r.rc, 0)
            self.assertIn(e2e.out("MAIN.JCP(15):include line Err\n"), r.out)
            self.assertIn(e2e.out("MAIN.JCP(5):undefined symbol データ\n"), r.out)
            lines = c.read("MAIN.CPP").split(b"\r\n")
            self.assertEqual(lines[3], e2e.out('name = "name";'))
            self.assertEqual(lines[4], e2e.out('printf("ﾃﾞｰﾀ ,:");  // 出す'))

    def test_the_option_holds_for_every_source_of_a_call(self):
        with e2e.Case() as c:
            c.write("A.JCP", '整数 名前;  // name\n名前 = "名前";\n')
            c.write("B.JCP", '整数 名前;  // name\n名前 = "名前";\n')
            r = c.run("A.JCP", "--keep-literals", "B.JCP")
            self.assertEqual(r.rc, 0)
            self.assertEqual(r.out, out("searching A.JCP", "searching B.JCP"))
            for name in ("A.CPP", "B.CPP"):
                self.assertEqual(c.read(name).split(b"\r\n")[1], e2e.out('name = "名前";'))


if __name__ == "__main__":
    e2e.main()
