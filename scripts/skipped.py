#!/usr/bin/env python3
"""Prints what a ctest run skipped, and why, from its JUnit report (ctest --output-junit FILE):
the tests ctest counted as skipped, and the parts of tests that passed otherwise (a subtest of an
end-to-end test). The reasons come from the tests' output: the end-to-end runner's
"skipped: NAME: REASON" lines, GoogleTest's message after "Skipped".
Usage: scripts/skipped.py JUNIT.xml"""
import re
import sys
import xml.etree.ElementTree as ET


def gtest_reasons(output):
    """The message of each GTEST_SKIP, from the line after "FILE:LINE: Skipped"."""
    return [m.group(1).strip() or "(no reason given)"
            for m in re.finditer(r": Skipped\n(.*?)\n\[  SKIPPED \]", output, re.S)]


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    rows = []
    for case in ET.parse(argv[0]).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        lines = [m.group(1) for m in re.finditer(r"^skipped: (.*)$", output, re.M)]
        skipped = case.find("skipped")
        if skipped is not None and not lines:
            reasons = gtest_reasons(output) or [skipped.get("message", "")]
            lines = ["%s: %s" % (case.get("name"), r) for r in reasons]
        rows += lines
    print("skipped: none" if not rows else "skipped (%d):" % len(rows))
    for row in rows:
        print("  " + row)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
