#!/usr/bin/env bash
# Checks for the Debian packages the build and the tests need; as root, installs the missing
# ones, otherwise prints the command that does.
# Usage: scripts/deps.sh [build|test|bench]   (default: test)
set -euo pipefail
# nlohmann-json3-dev: the language server's JSON, at build time.
need=(cmake g++ make nlohmann-json3-dev)
case ${1:-test} in
build) ;;
# bazel-bootstrap: the Bazel rules' test; dpkg-dev and file: the Debian package's dependencies,
# which cpack reads off the binary with dpkg-shlibdeps; util-linux and mount: a read-only source
# tree under root; clangd and neovim: the language server's tests, under it and in an editor;
# gdb: the line markers' test in a debugger.
test) need+=(libgtest-dev python3 clang libclang-rt-14-dev ninja-build bubblewrap util-linux
             mount bazel-bootstrap dpkg-dev file clangd neovim gdb) ;;
bench) need+=(libgtest-dev python3 nkf time perl clangd) ;;
*) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "installing Debian packages: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
else
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
