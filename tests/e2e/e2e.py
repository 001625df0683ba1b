"""Harness of the end-to-end tests: runs the built sovra in a fresh temporary directory.

A case lays out
  exe/   a copy of the binary (SOVRA_BIN) with the configuration files beside it
  src/   the current directory of the run, where fixtures are written
  tmp/   the TMP directory of the run ("<case>/tmp/", with its final separator)
Fixtures are given as text and written in Shift JIS (cp932) with CR LF line ends, or as bytes.
"""
import functools
import os
import pty
import shutil
import subprocess
import tempfile
import time
import unittest

# Messages follow the locale; the tests compare the messages' Shift JIS bytes unless a test
# sets a UTF-8 locale itself.
os.environ["LC_ALL"] = "C"

BIN = os.environ.get("SOVRA_BIN", "")
SOURCE_DIR = os.environ.get(
    "SOVRA_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONFIG_DIR = os.path.join(SOURCE_DIR, "config")
CONFIG_FILES = ("JP_KATA.CFG", "JP_HEN.CFG", "KUGIRI.CFG")
BANNER = b"SOVRA Version 1.2\n"


def sjis(text):
    """Text as the program's files hold it: Shift JIS with CR LF line ends."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp932")


def out(text):
    """Text as the program prints it: Shift JIS, LF line ends."""
    return text.encode("cp932")


class Result:
    def __init__(self, rc, out, err=b""):
        self.rc = rc
        self.out = out
        self.err = err

    def __repr__(self):
        return "Result(rc=%d, out=%r)" % (self.rc, self.out)


class Case:
    """A temporary directory for one run or a few; configuration overrides as text or bytes."""

    def __init__(self, kata=None, hen=None, kugiri=None, config=True):
        self.overrides = {"JP_KATA.CFG": kata, "JP_HEN.CFG": hen, "KUGIRI.CFG": kugiri}
        self.config = config

    def __enter__(self):
        if not BIN:
            raise unittest.SkipTest("SOVRA_BIN is not set")
        self.root = tempfile.mkdtemp(prefix="sovra-e2e-")
        self.exe_dir = os.path.join(self.root, "exe")
        self.src = os.path.join(self.root, "src")
        self.tmp = os.path.join(self.root, "tmp")
        for d in (self.exe_dir, self.src, self.tmp):
            os.mkdir(d)
        self.exe = os.path.join(self.exe_dir, "sovra")
        shutil.copy2(BIN, self.exe)
        if self.config:
            for name in CONFIG_FILES:
                self.set_config(name, self.overrides[name])
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def set_config(self, name, content=None):
        """Writes configuration file NAME beside the binary: the shipped one, or content."""
        path = os.path.join(self.exe_dir, name)
        if content is None:
            shutil.copyfile(os.path.join(CONFIG_DIR, name), path)
        else:
            with open(path, "wb") as f:
                f.write(content if isinstance(content, bytes) else sjis(content))

    def path(self, rel):
        return os.path.join(self.src, rel)

    def write(self, rel, content):
        path = self.path(rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else sjis(content))
        return path

    def read(self, rel):
        with open(self.path(rel), "rb") as f:
            return f.read()

    def exists(self, rel):
        return os.path.exists(self.path(rel))

    def touch(self, rel, offset=0):
        """Sets the modification time of REL to now + offset seconds."""
        t = time.time() + offset
        os.utime(self.path(rel), (t, t))

    def open_to_others(self):
        """Lets another user (see unprivileged) run the binary with its configuration and write
        in the source directory and TMP; the files a test writes are readable by all under the
        usual umask 022."""
        for d in (self.root, self.exe_dir):
            os.chmod(d, 0o755)
        for d in (self.src, self.tmp):
            os.chmod(d, 0o777)

    def tmp_files(self):
        return sorted(os.listdir(self.tmp))

    def run(self, *args, env=None, exe=None, cwd=None, stdin=subprocess.DEVNULL,
            preexec_fn=None, stdout=subprocess.PIPE, stderr_ok=False):
        """Runs the binary; standard error must stay empty unless stderr_ok."""
        full_env = {k: v for k, v in os.environ.items() if k not in ("TMP", "SYSERR")}
        full_env["TMP"] = self.tmp + "/"
        if env:
            for k, v in env.items():
                if v is None:
                    full_env.pop(k, None)
                else:
                    full_env[k] = v
        p = subprocess.run([exe or self.exe, *args], cwd=cwd or self.src, env=full_env,
                           stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                           preexec_fn=preexec_fn, timeout=120)
        if p.stderr and not stderr_ok:
            raise AssertionError("unexpected standard error output: %r" % p.stderr)
        return Result(p.returncode, p.stdout, p.stderr)


NOBODY = 65534


def _become_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


@functools.lru_cache(maxsize=None)
def _works(args, as_nobody=False):
    try:
        return subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=_become_nobody if as_nobody else None).returncode == 0
    except (OSError, subprocess.SubprocessError):
        return False


def unprivileged():
    """The preexec_fn of a run bound by file modes, for a test of files it may not read or write.
    Root passes over them, and CI runs as root: there the run goes on as nobody, without groups
    (see Case.open_to_others); any other user is bound by them already. Skips the test where
    root can't become nobody."""
    if os.geteuid() != 0:
        return None
    if not _works(("true",), as_nobody=True):
        raise unittest.SkipTest("root can't run a program as nobody here")
    return _become_nobody


# Binds each of its first $1 arguments read-only over itself, then runs the rest.
_READ_ONLY = ('n=$1; shift; while [ "$n" -gt 0 ]; do mount --bind "$1" "$1" && '
              'mount -o remount,bind,ro "$1" || exit 125; shift; n=$((n - 1)); done; exec "$@"')


def read_only(args, *paths):
    """The command ARGS, for which PATHS are read-only whoever runs it. Root writes whatever the
    modes say, so under root it runs in a mount namespace of its own where PATHS are bound
    read-only (util-linux's unshare, mount); for any other user the caller takes the write
    permission away. Skips the test where root can't make such a mount."""
    if os.geteuid() != 0:
        return list(args)
    command = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", _READ_ONLY,
               "sh", str(len(paths)), *paths]
    if not _works(tuple(command) + ("true",)):
        raise unittest.SkipTest("root can't make a read-only mount here (unshare --mount)")
    return command + list(args)


def run_on_terminal(c, args, env=None):
    """Runs the binary of case c in its source directory with a pseudo-terminal as standard
    input and output; its status and what it printed, CR LF as LF."""
    full_env = {k: v for k, v in os.environ.items() if k != "SYSERR"}
    full_env.update(TMP=c.tmp + "/", **(env or {}))
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(c.src)
        os.execve(c.exe, [c.exe, *args], full_env)
    out = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), out.replace(b"\r\n", b"\n")


def main():
    unittest.main(verbosity=2)
