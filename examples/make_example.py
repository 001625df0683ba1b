#!/usr/bin/env python3
"""Writes the example project beside this script, in Shift JIS with CR LF line ends.

shapes/MAIN.JCP      the program: a rectangle type from the header, a loop, a function
shapes/inc/util.jhp  the header, found through the "//INCLUDE=inc" line of MAIN.JCP
"""
import os

HEADER = """\
// 図形の部品
ｓｔｒｕｃｔ 点 {                  // Point
    整数 横;                        // x
    整数 縦;                        // y
};

ｃｌａｓｓ 長方形 {                // Rect
ｐｕｂｌｉｃ：
    点 左上;                        // topLeft
    点 右下;                        // bottomRight
    整数 面積(無し) ｃｏｎｓｔ {    // area
        return (右下.横 - 左上.横) * (右下.縦 - 左上.縦);
    }
};
"""

MAIN = """\
//INCLUDE=inc
// 長方形の面積を三回足して二倍にする
#include <cstdio>
#include "util.jhp"

整数 二倍(                          // twice
    整数 値) {                      // value
    return 値 * 2;                  // 倍にして返す
}

整数 主(無し) {                     // main
    長方形 箱;                      // box
    箱.左上.横 = 1; 箱.左上.縦 = 2;   // 左上の角
    箱.右下.横 = 4; 箱.右下.縦 = 6;   // 右下の角
    整数 合計 = 0;                  // total
    整数 番号;                      // i
    ｆｏｒ (番号 = 0; 番号 < 3; 番号++) {
        合計 += 箱.面積();          // 面積を足す
    }
    印字("total %d\\n", 二倍(合計));  // 結果を出す
    return 0;
}
"""


def write(rel, text):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp932"))


def main():
    write("shapes/inc/util.jhp", HEADER)
    write("shapes/MAIN.JCP", MAIN)


if __name__ == "__main__":
    main()
