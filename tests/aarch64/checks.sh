#!/usr/bin/env bash
# The checking tools of the AArch64 build under QEMU against those of the native build:
# - elementary_digest on every 65537-th of the 2^32 arguments: the same digests of ln,
#   log10, exp, exp10 and of the array functions, and no array result unlike the scalar
#   one in any form the build runs;
# - check_editors on the bit patterns where the field editors decide at an edge (zeros
#   and subnormals, the smallest normals, values around 1, 1024 and 10^7, the largest
#   normals, infinities and NaNs, of both signs): E15.7, F6.2, F12.5 and F3.1 against the
#   C library's exact conversion.
# tools/check-wasm.mjs's way of running all 2^32 patterns does not apply here; the whole
# range runs by hand: qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/tools/... .
#
# usage: checks.sh <native tools folder> <AArch64 tools folder> <qemu-aarch64>
# (QEMU_LD_PREFIX comes from the environment.)
set -euo pipefail
native=$1 aarch64=$2 qemu=$3
failures=0

stride=65537
native_digest=$("$native/elementary_digest" "$stride" 2>/dev/null)
if ! aarch64_digest=$("$qemu" "$aarch64/elementary_digest" "$stride" 2>"${TMPDIR:-/tmp}/digest.$$"); then
  echo "elementary_digest $stride under QEMU: status $?"; cat "${TMPDIR:-/tmp}/digest.$$"
  failures=$((failures + 1))
fi
cat "${TMPDIR:-/tmp}/digest.$$" && rm -f "${TMPDIR:-/tmp}/digest.$$"
if [ "$native_digest" != "$aarch64_digest" ]; then
  printf 'elementary_digest %s: the AArch64 digests differ from the native ones\nnative:\n%s\naarch64:\n%s\n' \
    "$stride" "$native_digest" "$aarch64_digest"
  failures=$((failures + 1))
else
  echo "elementary_digest $stride: the AArch64 digests are the native ones"
fi

ranges=0 differing=0
for range in "00000000 0000ffff" "80000000 8000ffff" "007f8000 00807fff" "3f7f8000 3f807fff" \
  "44800000 4480ffff" "4b188000 4b18ffff" "cb188000 cb18ffff" "7f7f8000 7f80ffff" \
  "ff7f8000 ff80ffff"; do
  ranges=$((ranges + 1))
  # shellcheck disable=SC2086
  if ! report=$("$qemu" "$aarch64/check_editors" $range 2>&1); then
    printf 'check_editors %s under QEMU:\n%s\n' "$range" "$report"
    differing=$((differing + 1))
  fi
done
echo "check_editors: the four field editors on $ranges ranges of edges, $differing with mismatches"
[ $((failures + differing)) -eq 0 ]
