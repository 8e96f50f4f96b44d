#!/usr/bin/env bash
# Runs the native gmimp-scenario and the Windows gmimp-scenario.exe (through Wine) on the
# same rupture and sites and requires the same bytes: the distances' CSV and the map's SVG
# (written to a file and to standard output, which Windows must not translate), a control
# file with its lines' sources, and the version. Distances are binary64 from basic
# operations alone and the map's numbers binary32 from the program's own functions, so
# no C library can make a digit differ.
#
# usage: same_scenario.sh <gmimp-scenario> <gmimp-scenario.exe> <wine> <example folder>
# (WINEPREFIX and WINEDEBUG come from the environment.)
set -euo pipefail

native=$(realpath "$1") windows=$(realpath "$2") wine=$3 example=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$example/input/Coefficients_Rrup_Siteclass.txt" "$work/table.txt"
# Sites on both walls, beyond the ends, on the trace, and far away; classes or none.
printf '103.2 31.2 II\n103.8;31.3;III\n104.5,31.0\n102.8\t30.7\n103.4 31.35 I\n106 34\n' \
  >"$work/sites.txt"
printf '103.0 31.0\n103.4 31.35\n103.9 31.6\n' >"$work/trace.txt"
rupture=(--trace-file trace.txt --dip 40 --top 1 --bottom 18)
map=(map "${rupture[@]}" --table table.txt --mw 7.2 --fault TF --event M --site-class II
  --measure 'SA(0.2s)' --epsilon 1.5 --points 120x90 --unit g --sites sites.txt)
printf '%s\n' --mw 6.5 --event A --fault NS --site-classes III I II --rrup-min 0.1 \
  --rrup-max 200 --n-distances 60 --site 7 SS M II 12.5 --site '6,5' TF M I 'a b' \
  >"$work/values.txt"

failures=0
# same <name> <arguments...>: both programs with the arguments in the work folder; their
# standard output, exit status and the files they wrote (out.* and sources.txt) compared.
same() {
  local name=$1
  shift
  local dir
  for dir in native windows; do
    rm -rf "$work/$dir" && mkdir "$work/$dir" && cp "$work"/*.txt "$work/$dir/"
  done
  local native_status=0 windows_status=0
  (cd "$work/native" && "$native" "$@" >stdout.bin 2>stderr.txt) || native_status=$?
  (cd "$work/windows" && "$wine" "$windows" "$@" >stdout.bin 2>stderr.txt) || windows_status=$?
  if [ "$native_status" -ne 0 ]; then
    echo "$name: the native command ended with status $native_status: $(cat "$work/native/stderr.txt")"
    failures=$((failures + 1))
  elif [ "$windows_status" -ne 0 ]; then
    echo "$name: gmimp-scenario.exe ended with status $windows_status: $(cat "$work/windows/stderr.txt")"
    failures=$((failures + 1))
  elif ! diff -rq --exclude=stderr.txt "$work/native" "$work/windows"; then
    echo "$name: the outputs differ"
    failures=$((failures + 1))
  else
    echo "$name: $(cat "$work/native/stdout.bin" "$work"/native/out.* 2>/dev/null | wc -c) bytes, identical"
  fi
}

same distances distances "${rupture[@]}" --sites sites.txt
same distances-file distances "${rupture[@]}" --sites sites.txt --out out.csv
same map "${map[@]}"
same map-file "${map[@]}" --out out.svg
same control control @values.txt --sources sources.txt
same version --version
[ "$failures" -eq 0 ]
