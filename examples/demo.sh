#!/usr/bin/env bash
# Translates the example project with the given sovra, compiles the translated C++ with the
# system's compiler and runs it. Works in a copy under the build directory.
# Usage: examples/demo.sh [path/to/sovra]   (default: build/sovra)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sovra=$(realpath "${1:-$here/../build/sovra}")
work=$(dirname "$sovra")/example
rm -rf "$work" && cp -r "$here/shapes" "$work" && cd "$work"
# Header outputs named as the translated include lines name them (inc/util.hpp), so that the
# compiler finds them in the header's directory.
"$sovra" --header-names=include MAIN.JCP
c++ -std=c++17 -Wall -Iinc -o shapes MAIN.CPP
echo "--- MAIN.CPP"
cat MAIN.CPP | tr -d '\r' | iconv -f CP932 -t UTF-8
echo "--- running the translated program"
./shapes
