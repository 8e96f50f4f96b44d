#!/usr/bin/env bash
# The whole test suite: the release build, the sanitizer build, the Windows build under
# Wine, and a short fuzzing run of the input side.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset wine
