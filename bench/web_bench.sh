#!/usr/bin/env bash
# The WebAssembly build against the native one: gmimp.wasm under Node and the native gmimp,
# each on one core, on a grid of 1,000,000 distances (goal: at most twice the native
# time), and the page's time from Run to its figures drawn in headless Chromium for 1,000
# and 10,000 distances (goal: under 0.5 s for 10,000). Run by hand, never by the tests.
#
#   bench/web_bench.sh                       # 3 runs of each, on core 0
#   RUNS=5 DISTANCES=200000 CORE=3 bench/web_bench.sh
#
# Builds the release program (preset bench) and the page (preset web), generates the
# inputs in a temporary working directory (below build/, or BENCH_TMPDIR: a tmpfs such
# as /dev/shm keeps the disk out of the times; the grid writes 3 GB per run), and prints
# the median and the best times, their ratios, the load average before and after, and
# the page's times.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
distances=${DISTANCES:-1000000}
core=${CORE:-0}

cmake --preset bench >/dev/null
cmake --build --preset bench --target gmimp >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
(cd "$root/build/web/tests/web" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
gmimp=$root/build/bench/gmimp
wasm=$root/build/web/gmimp.wasm
runner=$root/web/run_wasi.mjs

mkdir -p "${BENCH_TMPDIR:-$root/build}"
work=$(mktemp -d "${BENCH_TMPDIR:-$root/build}/gmimp-web-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

for side in native wasm; do
  mkdir -p "$work/$side/input"
  cp "$root/examples/demo/input/Coefficients_Rrup_Siteclass.txt" "$work/$side/input/"
  printf 'Mw\n7.0\nEvent type\nM\nFault type\nSS\nSite classes\nI\nII\nIII\n' \
    >"$work/$side/input/Variables.ctl"
  printf 'grid\n caption\n caption\nRrup_min Rrup_max No.dis1\n1.0 200.0 %s\nSites\n0\n' \
    "$distances" >>"$work/$side/input/Variables.ctl"
done

source "$root/bench/timing.sh"

# time_run <side> <command>...: one run in the side's folder, on the one core; seconds.
time_run() {
  local dir=$work/$1
  shift
  rm -rf "$dir/output"
  sync
  time_in "$dir" taskset -c "$core" "$@"
}

echo "load at start: $(load_average)"
native_times=() wasm_times=()
for ((round = 1; round <= runs; round++)); do
  # Each round in the other order, so that a slow phase of the system meets both.
  if ((round % 2)); then
    native_times+=("$(time_run native "$gmimp")")
    wasm_times+=("$(time_run wasm node "$runner" "$wasm")")
  else
    wasm_times+=("$(time_run wasm node "$runner" "$wasm")")
    native_times+=("$(time_run native "$gmimp")")
  fi
done
diff -rq "$work/native/output" "$work/wasm/output" >/dev/null ||
  { echo "web_bench: the two programs wrote different files" >&2; exit 1; }

native_median=$(printf '%s\n' "${native_times[@]}" | median)
wasm_median=$(printf '%s\n' "${wasm_times[@]}" | median)
native_best=$(printf '%s\n' "${native_times[@]}" | smallest)
wasm_best=$(printf '%s\n' "${wasm_times[@]}" | smallest)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "load at end: $(load_average)"
echo "grid of $distances distances, 3 files of $(($(stat -c %s "$work/native/output/GMIMPs_7.0-M-SS-I.dat") >> 20)) MiB, $runs runs on core $core ($(lscpu | sed -n 's/^Model name: *//p')):"
printf '                         median     best\n'
printf '  native gmimp           %6.2f s %6.2f s\n' "$native_median" "$native_best"
printf '  gmimp.wasm under Node  %6.2f s %6.2f s\n' "$wasm_median" "$wasm_best"
printf '  wasm / native          %6.2f x %6.2f x   (goal: at most 2 x)\n' \
  "$(ratio "$wasm_median" "$native_median")" "$(ratio "$wasm_best" "$native_best")"
rm -rf "$work/native/output" "$work/wasm/output"

node "$root/bench/web_page_bench.mjs" "$root/build/web/site" "$root/build/web/tests/web" "$runs"
