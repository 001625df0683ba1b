"""Runs end-to-end tests by name, as ctest runs each of them: one test a process, so that a test
skipped for a missing tool or privilege shows as skipped instead of passing with the rest.

  runner.py --list          the name of every test, test_<file>.<Class>.<method>, one a line
  runner.py NAME...         runs them; status 0 when they passed, 1 when one failed, SKIPPED
                            when every one was skipped

Each skip is also printed as "skipped: NAME: REASON" when it happens, which scripts/skipped.py
reads from ctest's report."""
import glob
import importlib
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77  # ctest's SKIP_RETURN_CODE of these tests


def every_test(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from every_test(item)
        else:
            yield item


def names():
    loader = unittest.TestLoader()
    for path in sorted(glob.glob(os.path.join(HERE, "test_*.py"))):
        module = importlib.import_module(os.path.basename(path)[:-3])
        for test in every_test(loader.loadTestsFromModule(module)):
            yield test.id()


class Result(unittest.TextTestResult):
    """Also tells which tests ran no part: skipped whole, or in every subtest they had."""

    def __init__(self, *args, **kw):
        super().__init__(*args, **kw)
        self.ran_a_part = set()  # tests of which a subtest passed
        self.skipped_tests = set()

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        whole = getattr(test, "test_case", test)
        self.skipped_tests.add(whole.id())
        self.stream.writeln("skipped: %s: %s" % (test.id(), reason))
        self.stream.flush()

    def addSubTest(self, test, subtest, outcome):
        super().addSubTest(test, subtest, outcome)
        if outcome is None:
            self.ran_a_part.add(test.id())

    def only_skipped(self, test_ids):
        return bool(test_ids) and test_ids <= self.skipped_tests - self.ran_a_part


def main(argv):
    sys.path.insert(0, HERE)
    if argv == ["--list"]:
        for name in names():
            print(name)
        return 0
    if not argv or any(a.startswith("-") for a in argv):
        print(__doc__, file=sys.stderr)
        return 2
    suite = unittest.TestLoader().loadTestsFromNames(argv)
    tests = {t.id() for t in every_test(suite)}
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2, resultclass=Result).run(suite)
    if not result.wasSuccessful():
        return 1
    return SKIPPED if result.only_skipped(tests) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
