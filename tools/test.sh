#!/bin/sh
# Builds threadfind and runs every test, from a machine that has only CMake, make and a C++17
# compiler: first installs the test tools that are missing (tools/need.sh: as root through
# apt-get; as another user it stops here with the sudo line to run).
# Usage: tools/test.sh [BUILD_DIR]     (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

# GoogleTest, Python 3 (end-to-end, table and install tests), tmux (real-terminal tests),
# groff (manual page check).
tools/need.sh libgtest-dev python3 tmux groff-base

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$build" && cmake --build "$build" -j"$jobs" && ctest --test-dir "$build" --output-on-failure
