#!/usr/bin/env bash
# Whole-run benchmark: gmimp against the best write limit of the same file system, on
# 1, 2, 4 and 8 cores and on all of them, and the goals checked against it.
#
#   bench/run_bench.sh            # 1,000,000 distances and 1,000,000 sites, 5 rounds
#   RUNS=3 DISTANCES=200000 SITES=200000 CORES="1 2 all" bench/run_bench.sh
#
# Builds the release program (preset bench), generates the inputs in a temporary working
# directory (below build/, or BENCH_TMPDIR), and prints for each case a scaling table.
# Every run starts from the same clean state: result files removed, then sync. A round
# runs gmimp once on each number of cores (restricted to cores 0 .. n-1 with taskset) and
# the write limit once: bench/write_limit writes the same bytes from a prepared buffer,
# once in each write size from 256 KiB to 16 MiB, both by one thread writing the files
# one after the other ("one writer") and by one thread per file, side by side (the kernel
# serialises the buffered writes of one file, not those of different files). The rounds
# take turns, each starting one row further along, so that a slow phase of the disk meets
# every row. The table compares gmimp's median and best with the best limit, the fastest
# pass of either way, any size and any round: the most this disk gives; and the median
# with the best one-writer pass beside it. The load average is printed before and after
# each case: on a busy machine every figure is slower and noisier, gmimp's and the
# limit's alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
distances=${DISTANCES:-1000000}
sites=${SITES:-1000000}
all_cores=$(nproc)
cores_list=${CORES:-"1 2 4 8 all"}

cmake --preset bench >/dev/null
cmake --build --preset bench --target gmimp write_limit >/dev/null
gmimp=$root/build/bench/gmimp
write_limit=$root/build/bench/bench/write_limit

mkdir -p "${BENCH_TMPDIR:-$root/build}"
work=$(mktemp -d "${BENCH_TMPDIR:-$root/build}/gmimp-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

control_head() {  # Mw, then records 3 to 16 for the given number of distances
  printf 'Mw\n7.0\nEvent type\nM\nFault type\nSS\nSite classes\nI\nII\nIII\n'
  printf 'grid\n caption\n caption\nRrup_min Rrup_max No.dis1\n1.0 200.0 %s\nSpecific sites\n' "$1"
}

mkdir -p "$work/grid/input" "$work/sites/input"
cp "$root/examples/demo/input/Coefficients_Rrup_Siteclass.txt" "$work/grid/input/"
cp "$root/examples/demo/input/Coefficients_Rrup_Siteclass.txt" "$work/sites/input/"
{ control_head "$distances"; printf '0\n'; } >"$work/grid/input/Variables.ctl"
{
  control_head 2
  printf '1\nNumber of sites\n%s\n' "$sites"
  for i in 1 2 3 4 5 6 7; do printf 'caption\n'; done
  awk -v n="$sites" 'BEGIN {
    split("TF TS SS NS NF U", fault, " "); split("I II III", site, " "); split("M A", event, " ")
    for (j = 0; j < n; j++)
      printf "%.2f %s %s %s %.3f\n", 4.0 + (j % 39) / 10, fault[j % 6 + 1], event[j % 2 + 1],
             site[j % 3 + 1], 1.0 + (j % 1999) / 10
  }'
} >"$work/sites/input/Variables.ctl"

source "$root/bench/timing.sh"

# The clean state every run starts from: no result file of an earlier run, nothing left
# to write back.
clean() {
  rm -rf "$1/output" "$1"/write_limit_*.dat
  sync
}

# Runs gmimp in working directory $1 on the first $2 cores; prints seconds.
time_gmimp() {
  clean "$1"
  time_in "$1" taskset -c "0-$(($2 - 1))" "$gmimp"
}

# One pass of the write limit each way and write size; prints "one|side KiB seconds" lines.
time_limit() {
  local dir=$1 files=$2 bytes=$3 line=$4
  clean "$dir"
  "$write_limit" "$dir" "$files" "$bytes" "$line" 1 | grep -v '^best'
}

# The fastest pass of the "KiB seconds" lines on standard input: "KiB seconds".
fastest() { sort -k2,2n | head -1; }

# Peak resident memory in kB of a run in $1 on the first $2 cores.
peak_kb() {
  clean "$1"
  (cd "$1" && /usr/bin/time -v taskset -c "0-$(($2 - 1))" "$gmimp" </dev/null 2>&1 >/dev/null |
    awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')
}

# name, working directory, number of files the write limit writes, result lines, line length
report() {
  local name=$1 dir=$2 files=$3 lines=$4 line_length=$5
  (cd "$dir" && "$gmimp" </dev/null >/dev/null 2>&1)
  local bytes
  bytes=$(cat "$dir"/output/*.dat | wc -c)
  local per_file=$((bytes / files))
  counts=()
  for c in $cores_list; do
    [ "$c" = all ] && c=$all_cores
    ((c <= all_cores)) && counts+=("$c")
  done
  declare -A times
  local limits=""
  # Each round starts one place further along the rows (the write limit among them), so
  # that every row takes every place in a round: the disk's state after a run of 3 GB
  # depends on what ran just before.
  local rows=("${counts[@]}" limit) n_rows=$((${#counts[@]} + 1)) round row c
  for round in $(seq 0 $((runs - 1))); do
    for row in $(seq 0 $((n_rows - 1))); do
      c=${rows[$(((round + row) % n_rows))]}
      if [ "$c" = limit ]; then
        limits+="$(time_limit "$dir" "$files" "$per_file" "$line_length")"$'\n'
      else
        times[$c]+="$(time_gmimp "$dir" "$c") "
      fi
    done
  done
  clean "$dir"
  local best_limit best_size one_limit one_size side_limit="" side_size t_one=""
  read -r best_size best_limit < <(printf '%s' "$limits" | awk 'NF == 3 { print $2, $3 }' | fastest)
  read -r one_size one_limit < <(printf '%s' "$limits" | awk '$1 == "one" { print $2, $3 }' | fastest)
  if printf '%s' "$limits" | grep -q '^side '; then
    read -r side_size side_limit < <(printf '%s' "$limits" | awk '$1 == "side" { print $2, $3 }' |
      fastest)
  fi
  printf '%s (%d lines, %.2f GB in %d files, %d rounds)\n' \
    "$name" "$lines" "$(awk -v b="$bytes" 'BEGIN { print b / 1e9 }')" "$files" "$runs"
  printf 'write limit, one writer: best %.3f s, in writes of %d KiB\n' "$one_limit" "$one_size"
  if [ -n "$side_limit" ]; then
    printf 'write limit, one writer a file, side by side: best %.3f s, in writes of %d KiB\n' \
      "$side_limit" "$side_size"
  fi
  printf 'best limit: %.3f s; the best of each way and size:\n' "$best_limit"
  printf '%s' "$limits" | awk 'NF == 3 { k = $1 " " $2; if (!(k in b) || $3 < b[k]) b[k] = $3 } END {
    for (k in b) print k, b[k] }' | sort -k1,1 -k2,2n |
    awk '{ printf "  %-4s %5d KiB %.3f s\n", $1, $2, $3 }'
  printf 'gmimp against the best limit and the one-writer limit (median and best of its runs):\n'
  printf '| cores | median | best | median x best limit | best x best limit | median x one-writer limit | median x one core | peak memory |\n'
  printf '|---|---|---|---|---|---|---|---|\n'
  for c in "${counts[@]}"; do
    local t best kb
    t=$(printf '%s\n' ${times[$c]} | median)
    best=$(printf '%s\n' ${times[$c]} | smallest)
    [ -z "$t_one" ] && t_one=$t
    kb=$(peak_kb "$dir" "$c")
    medians[$c]=$t
    peaks[$c]=$kb
    awk -v c="$c" -v t="$t" -v b="$best" -v lim="$best_limit" -v one_lim="$one_limit" \
      -v one="$t_one" -v kb="$kb" 'BEGIN {
      printf "| %d | %.3f s | %.3f s | %.2f | %.2f | %.2f | %.2f | %.0f MB |\n", c, t, b, t / lim,
             b / lim, t / one_lim, t / one, kb / 1024 }'
  done
  limit_best=$best_limit
  limit_one=$one_limit
  echo "load after this case: $(load_average)"
  echo
}

# goal <text> <value> <bound>: one line of the goals, "met" when value <= bound.
goal() {
  awk -v text="$1" -v v="$2" -v bound="$3" 'BEGIN {
    printf "  %-58s %6.2f (goal <= %s): %s\n", text, v, bound, v <= bound ? "met" : "NOT MET" }'
}

# The goals of the case just reported, from the medians of its rows.
grid_goals() {
  echo "goals, distance grid (medians against the limits of the same run; set for 1,000,000"
  echo "distances on a quiet machine):"
  local all=${counts[-1]}
  goal "all cores ($all) x best limit" "$(awk -v t="${medians[$all]}" -v l="$limit_best" 'BEGIN { print t / l }')" 1.3
  [ -n "${medians[1]:-}" ] && goal "one core x one-writer limit" \
    "$(awk -v t="${medians[1]}" -v l="$limit_one" 'BEGIN { print t / l }')" 2.2
  [ -n "${medians[2]:-}" ] && goal "two cores x one-writer limit" \
    "$(awk -v t="${medians[2]}" -v l="$limit_one" 'BEGIN { print t / l }')" 1.4
  peak_goal
}

sites_goals() {
  echo "goals, specific sites (medians against the limit of the same run; set for 1,000,000"
  echo "sites on a quiet machine):"
  local all=${counts[-1]}
  goal "all cores ($all) x limit" "$(awk -v t="${medians[$all]}" -v l="$limit_best" 'BEGIN { print t / l }')" 1.2
  peak_goal
}

peak_goal() {
  local c most=0
  for c in "${counts[@]}"; do ((peaks[$c] > most)) && most=${peaks[$c]}; done
  goal "peak memory, MB, on any number of cores" "$(awk -v kb="$most" 'BEGIN { print kb / 1024 }')" 64
  echo
}

echo "gmimp whole-run benchmark on $all_cores cores ($(lscpu | sed -n 's/^Model name: *//p'))," \
  "working directory below ${BENCH_TMPDIR:-$root/build}"
echo "load at start: $(load_average)"
declare -A medians peaks
limit_best="" limit_one="" counts=()
report "distance grid, No.dis1 = $distances" "$work/grid" 3 $((3 * distances)) 1050
grid_goals
clean "$work/grid"
medians=() peaks=()
report "specific sites, n_specific_sites = $sites" "$work/sites" 1 $((3 * 2 + sites)) 1070
sites_goals
echo "load at end: $(load_average)"
