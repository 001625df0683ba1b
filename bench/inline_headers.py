#!/usr/bin/env python3
"""Writes a source with the text of its headers in place of their include lines: the same text
as one file, to compare a run over many headers with a run over one source.

Usage: inline_headers.py SOURCE INCDIR OUT

An include line of a quoted .JHP name (half or full width) found in INCDIR (case-insensitively)
is replaced by that header's lines, each header once, as a run reads each header once; the
other lines stay. Shift JIS in and out, line ends kept.
"""
import os
import re
import sys
import unicodedata

INCLUDE = re.compile(r'^\s*[#＃]\s*(?:include|ｉｎｃｌｕｄｅ)\s*["”](.+?)["”]')


def main():
    source, incdir, out = sys.argv[1:4]
    names = {n.lower(): os.path.join(incdir, n) for n in os.listdir(incdir)}
    seen = set()

    def lines_of(path):
        with open(path, "rb") as f:
            text = f.read().decode("cp932")
        for line in text.splitlines(keepends=True):
            m = INCLUDE.match(line)
            name = unicodedata.normalize("NFKC", m.group(1)).lower() if m else ""
            if name.endswith(".jhp") and name in names:
                if name not in seen:
                    seen.add(name)
                    yield from lines_of(names[name])
                continue
            yield line

    with open(out, "wb") as f:
        f.write("".join(lines_of(source)).encode("cp932"))


if __name__ == "__main__":
    main()
