#!/usr/bin/env python3
"""Writes the default configuration files beside this script: Shift JIS, CR LF line ends.

JP_KATA.CFG  constant type names, "Japanese,ASCII" a line
JP_HEN.CFG   constant variable names, the same format
KUGIRI.CFG   line 1 the single-byte delimiters, line 2 the double-byte ones
"""
import os

# Type words: the C++ built-in types and the qualifiers that start a declaration.
KATA = [
    ("整数", "int"), ("文字", "char"), ("実数", "double"), ("単精度", "float"),
    ("真偽", "bool"), ("符号無し", "unsigned"), ("符号付き", "signed"), ("長整数", "long"),
    ("短整数", "short"), ("無し", "void"), ("定数", "const"), ("静的", "static"),
    ("外部", "extern"), ("揮発", "volatile"), ("大きさ型", "size_t"),
]

# Names every program uses.
HEN = [
    ("主", "main"), ("真", "true"), ("偽", "false"), ("空ポインタ", "nullptr"),
    ("印字", "printf"), ("文字列長", "strlen"),
]

# The blank and the C++ punctuation that separates words; the dot is not among them.
KUGIRI_HALF = " ;,(){}[]=+-*/<>&|!~:?%^#\"'"


def full_width(ch):
    """The full-width form of a printable ASCII character."""
    return "\u3000" if ch == " " else chr(ord(ch) + 0xFEE0)


def kugiri_full():
    # Shift JIS has its own full-width forms of the quotes and the tilde.
    special = {'"': "\u201d", "'": "\u2019", "~": "\uffe3"}
    return "".join(special.get(ch, full_width(ch)) for ch in KUGIRI_HALF)


def write(name, lines):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def main():
    write("JP_KATA.CFG", ["%s,%s" % pair for pair in KATA])
    write("JP_HEN.CFG", ["%s,%s" % pair for pair in HEN])
    write("KUGIRI.CFG", [KUGIRI_HALF, kugiri_full()])


if __name__ == "__main__":
    main()
