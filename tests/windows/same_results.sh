#!/usr/bin/env bash
# Runs the native gmimp and the Windows gmimp.exe (through Wine) on the same scenarios
# and requires result files identical byte for byte: the model's logarithms and
# exponentials are the program's own, so no C library can make a last digit differ.
#
# The scenarios span the model's whole range: every magnitude hinge, both event types,
# every fault type and site class, distances from 0.01 km to beyond the linear part's
# start, and a site list of several thousand sites with magnitudes and distances drawn
# from a fixed sequence; and a table whose intermediates fall below the normal range, on
# which gmimp.exe must write the same files on all cores and on one core.
#
# usage: same_results.sh <gmimp> <gmimp.exe> <wine> <example folder>
# (WINEPREFIX and WINEDEBUG come from the environment.)
set -euo pipefail

native=$(realpath "$1") windows=$(realpath "$2") wine=$3 example=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table="$example/input/Coefficients_Rrup_Siteclass.txt"

# grid_control <Mw> <event> <fault> <class> <class> <class> <Rrup_min> <Rrup_max> <n> <sites>
grid_control() {
  printf 'Mw\r\n%s\r\nevent type\r\n%s\r\nfault type\r\n%s\r\nsite classes\r\n' "$1" "$2" "$3"
  printf '%s\r\n%s\r\n%s\r\n' "$4" "$5" "$6"
  printf 'distance grid\r\ncaption\r\ncaption\r\nRrup_min Rrup_max No.dis1\r\n%s %s %s\r\n' "$7" "$8" "$9"
  printf 'specific sites\r\n%s\r\n' "${10}"
}

# site_records <count>: sites from a fixed linear congruential sequence, so that every
# run of the test compares the same inputs.
site_records() {
  awk -v n="$1" 'BEGIN {
    split("TF TS SS NS NF U", faults, " "); split("M A", events, " ")
    split("I II III", classes, " ")
    state = 12345
    for (k = 1; k <= n; k++) {
      state = (state * 1103515245 + 12345) % 2147483648; mw = 3.5 + 4.5 * state / 2147483648
      state = (state * 1103515245 + 12345) % 2147483648; r = 0.05 * 10 ^ (3.9 * state / 2147483648)
      printf "%.3f %s %s %s %.4f\r\n", mw, faults[k % 6 + 1], events[int(k / 6) % 2 + 1],
             classes[int(k / 12) % 3 + 1], r
    }
  }'
}

scenarios=0
failures=0
# compare <name> [<table>]: runs the native program, and the Windows program on all
# cores and on one core, on the scenario folder <name> and compares their files.
compare() {
  local name=$1 scenario_table=${2:-$table} ours="$work/$1/native"
  local windows_all="$work/$1/windows" windows_one="$work/$1/windows-one-core"
  for dir in "$ours" "$windows_all" "$windows_one"; do
    mkdir -p "$dir/input"
    cp "$work/$name/Variables.ctl" "$dir/input/Variables.ctl"
    cp "$scenario_table" "$dir/input/Coefficients_Rrup_Siteclass.txt"
  done
  local status=0
  (cd "$ours" && "$native" </dev/null >console.txt 2>&1) || status=$?
  (cd "$windows_all" && "$wine" "$windows" </dev/null >console.txt 2>&1) || true
  (cd "$windows_one" && taskset -c 0 "$wine" "$windows" </dev/null >console.txt 2>&1) || true
  scenarios=$((scenarios + 1))
  if [ "$status" -ne 0 ]; then
    echo "$name: the native run ended with status $status:"; cat "$ours/console.txt"
    failures=$((failures + 1))
  elif ! diff -rq "$ours/output" "$windows_all/output"; then
    echo "$name: the result files differ"; failures=$((failures + 1))
  elif ! diff -rq "$ours/output" "$windows_one/output"; then
    echo "$name: the result files of gmimp.exe on one core differ"; failures=$((failures + 1))
  else
    echo "$name: $(cat "$ours"/output/* | wc -l) lines in $(ls "$ours/output" | wc -l) files, identical"
  fi
}

scenario() {  # scenario <name> <control file bytes> [<table>]
  mkdir -p "$work/$1"
  printf '%s' "$2" >"$work/$1/Variables.ctl"
  compare "$1" "${3:-}"
}

# A coefficient table whose intermediates fall below the normal binary32 range (c7 =
# 1e-20, so c7² is subnormal; c3 = c5 = 1e-39 for measures 13 to 23): the values depend
# on every thread flushing such results to zero.
subnormal_table() {
  awk 'BEGIN {
    for (i = 1; i <= 23; i++) printf "%sIM%d", (i > 1 ? " " : ""), i; printf "\r\n"
    for (k = 1; k <= 21; k++) {
      printf "c%d", k
      for (i = 1; i <= 23; i++) {
        v = 0
        if (k == 2 || k == 7) v = "1e-20"
        if (k == 5) v = (i <= 12 ? 1 : "1e-39")
        if (k == 3 && i > 12) v = "1e-39"
        printf " %s", v
      }
      printf "\r\n"
    }
  }'
}

scenario example "$(cat "$example/input/Variables.ctl")"
scenario small-aftershock "$(grid_control 4.0 A NF I II III 0.01 200 40000 0)"
scenario hinge-5.5 "$(grid_control 5.5 M TS III I II 0.1 200 20000 0)"
scenario hinge-6.5 "$(grid_control 6.5 A NS II III I 1 200 20000 0)"
scenario large-thrust "$(grid_control 7.8 M TF I II III 0.5 200 40000 0)"
scenario unknown-fault "$(grid_control 6.2 M U III II I 200 0.05 20000 0)"
sites=6000
scenario site-list "$(grid_control 7.0 M SS I II III 1 200 2 1; printf 'count\r\n%s\r\n' $sites
  printf 'caption\r\n%.0s' 1 2 3 4 5 6 7; site_records $sites)"

subnormal_table >"$work/subnormal-table.txt"
scenario below-normal-range "$(grid_control 6.5 M SS I II III 1e-25 1e-12 20000 1
  printf 'count\r\n%s\r\n' $sites; printf 'caption\r\n%.0s' 1 2 3 4 5 6 7
  site_records $sites | awk '{ $5 = sprintf("%.3e", $5 * 1e-22); printf "%s\r\n", $0 }')" \
  "$work/subnormal-table.txt"

echo "$scenarios scenarios, $failures with differences"
[ "$failures" -eq 0 ]
