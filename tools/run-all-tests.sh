#!/usr/bin/env bash
# The whole test suite: the release build (with the benchmarks and the checking tools,
# compiled so that they keep compiling, never run), clang-tidy on the sources, the
# sanitizer build, the WebAssembly build and its page against the release build, the
# Windows build under Wine (in the same build folder as the release build), the AArch64
# build under QEMU against the release build, the release packages as a user installs and
# runs them (the AArch64 package made of the AArch64 build's programs), and a short
# fuzzing run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every build of the suite fails on a compiler warning (cmake/numerics.cmake).
export GMIMP_WARNINGS_AS_ERRORS=1

cmake --workflow --preset default
# The forms of the vector code that the tests ran: every one this processor runs (the
# unit tests, the end-to-end suite and the fuzz target take each), none that it lacks.
echo "forms of the vector code tested on this processor:"
build/default/gmimp --version | sed -n 's/^forms of the /  /p'
run-clang-tidy -p build/default -quiet "$PWD/src/" >build/default/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build/default/clang-tidy.log | sort -u
  echo "clang-tidy: findings in src/ (whole log: build/default/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: src/ is clean"
cmake --workflow --preset asan
cmake --workflow --preset web
cmake --workflow --preset wine
cmake --workflow --preset aarch64
echo "forms of the vector code tested in the AArch64 build (under QEMU):"
QEMU_LD_PREFIX=/usr/aarch64-linux-gnu qemu-aarch64 build/aarch64/gmimp --version |
  sed -n 's/^forms of the /  /p'
cmake --workflow --preset release
tools/test-packages.sh

# A short fuzzing run of each fuzz target (clang with the sanitizers), seeded with the
# committed corpus; a crash, a hang or a sanitizer report fails the run.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
for target in reader_fuzz run_fuzz editor_fuzz; do
  mkdir -p "$fuzz_work/$target"
  "$PWD/build/fuzz/fuzz/$target" -close_fd_mask=3 -max_total_time=30 -timeout=10 \
    -dict="$PWD/fuzz/reader_fuzz.dict" -artifact_prefix="$fuzz_work/" \
    "$fuzz_work/$target" "$PWD/fuzz/corpus/$target"
done
echo "fuzzing: reader_fuzz, run_fuzz and editor_fuzz ran 30 s each without a finding"
