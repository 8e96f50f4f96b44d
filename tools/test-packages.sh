#!/usr/bin/env bash
# Tests the release packages as a user gets them (after `cmake --workflow --preset release`):
#   tools/test-packages.sh [package folder]        (default: build/release/packages)
# With KEEP_WORK=1 the temporary folder of the runs is kept and named at the end.
#
# - SHA256SUMS lists the five packages of this version and their checksums hold;
# - each package holds the programs, the README, the CHANGELOG, every document of docs/ and
#   the example's input folder (byte for byte), no other program, no output folder and no
#   path of this machine's source or build folder;
# - the .deb names itself, its version, a maintainer and computed dependencies; it
#   installs with dpkg, gmimp and gmimp-plot run the example from PATH, and it is removed
#   again (as root or with passwordless sudo; skipped otherwise);
# - the .tar.gz runs the example from its own folder (../gmimp);
# - the Linux AArch64 .tar.gz holds the same files with AArch64 programs, and runs the
#   example under QEMU (qemu-aarch64 with the libraries of /usr/aarch64-linux-gnu) with the
#   same bytes as the Linux programs, result files and figures alike;
# - the Windows .zip runs the example under Wine (..\gmimp.exe, ..\gmimp-plot.exe) and
#   writes the same bytes as the Linux programs, result files and figures alike;
# - gmimp-web-<version>.zip unpacks to one folder with the page, the three WASI programs
#   and the example's input files (byte for byte), and its gmimp.wasm and gmimp-plot.wasm
#   run the example under Node (node ../run_wasi.mjs ../gmimp.wasm) with the same bytes
#   as the Linux programs;
# - every package's gmimp-scenario (the .deb's from PATH, the AArch64 one under QEMU,
#   gmimp-scenario.exe under Wine, gmimp-scenario.wasm under Node) says its version and
#   writes the same distances' CSV, scenario map and control file as the others;
# - `cmake --install` of the default build (when it exists) installs only the programs,
#   the documents and the examples: no tests and nothing of a test library; its Python
#   module, installed with --prefix ~/.local (a HOME of its own) and with --prefix
#   /usr/local (below a DESTDIR), lies where the Python it was built for imports it
#   without PYTHONPATH, with the GSIM for OpenQuake gmimp_openquake.py beside it (which,
#   where OpenQuake is not installed, says so in one line when imported); the .deb's too.
# Everything runs with a HOME of its own whose ~/.local holds a decoy module and decoy
# programs, first on PATH, as a user's earlier install would: each check must find the
# copy it means to test (the Python checks with the user's site directory off, the
# programs by their paths or a PATH of their own), and fails on a decoy.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
source_dir=$PWD
real_source_dir=$(realpath "$source_dir")
packages=$(realpath "${1:-build/release/packages}")
version=$(sed -n 's/^project(gmimp VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

work=$(mktemp -d)
deb_installed=false
as_root=()
cleanup() {
  if $deb_installed; then "${as_root[@]}" dpkg -r gmimp >/dev/null; fi
  if [ -d "$work/wine-prefix" ]; then WINEPREFIX="$work/wine-prefix" wineserver -k 2>/dev/null; fi
  if [ -n "${KEEP_WORK:-}" ]; then echo "test-packages: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
note() { echo "test-packages: $*"; }

tgz_name=gmimp-$version-linux-x86_64
aarch64_name=gmimp-$version-linux-aarch64
zip_name=gmimp-$version-windows-x86_64
web_name=gmimp-web-$version
# The programs every package holds: on Windows with .exe, in the web package with .wasm.
programs=(gmimp gmimp-plot gmimp-scenario)
deb_file=gmimp_${version}_$(dpkg --print-architecture).deb
result_files=(GMIMPs_7.0-M-SS-I.dat GMIMPs_7.0-M-SS-II.dat GMIMPs_7.0-M-SS-III.dat
  GMIMPs_specific_sites_siteclass.dat)

# --- a user's earlier install in the way ------------------------------------------------
plant_decoys() {
  local home=$work/user-home python site program
  for program in "${programs[@]}"; do
    mkdir -p "$home/.local/bin"
    printf '#!/bin/sh\necho "the decoy %s of ~/.local ran" >&2\nexit 97\n' "$program" \
      >"$home/.local/bin/$program"
    chmod +x "$home/.local/bin/$program"
  done
  for python in /usr/bin/python3 "$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' \
    build/default/CMakeCache.txt 2>/dev/null)"; do
    [ -x "$python" ] || continue
    site=$(HOME=$home "$python" -c 'import site; print(site.getusersitepackages())')
    mkdir -p "$site"
    echo 'raise ImportError("the decoy gmimp of ~/.local was imported")' >"$site/gmimp.py"
  done
  export HOME=$home PATH=$home/.local/bin:$PATH
  # Without the decoys in the way, the checks below would prove nothing.
  [[ $(gmimp --version 2>&1) == *decoy* ]] || fail "the decoy gmimp is not first on PATH"
  [[ $(cd "$work" && env -u PYTHONPATH /usr/bin/python3 -c 'import gmimp' 2>&1) == *decoy* ]] ||
    fail "/usr/bin/python3 does not see the decoy module of ~/.local"
}

# --- checksums ---------------------------------------------------------------------------
check_checksums() {
  local listed expected
  listed=$(awk '{print $2}' "$packages/SHA256SUMS" 2>/dev/null | sort | xargs)
  expected=$(printf '%s\n' "$tgz_name.tar.gz" "$aarch64_name.tar.gz" "$zip_name.zip" "$deb_file" \
    "$web_name.zip" | sort | xargs)
  [ "$listed" = "$expected" ] || fail "SHA256SUMS lists [$listed], not the packages [$expected]"
  (cd "$packages" && sha256sum --check --strict --quiet SHA256SUMS) ||
    fail "a checksum of SHA256SUMS does not hold"
}

# --- contents ----------------------------------------------------------------------------
is_program() {  # an ELF or a PE file
  local magic
  magic=$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')
  [[ $magic == 7f454c46 || $magic == 4d5a* ]]
}

# check_tree <what> <root> <doc folder> <example folder> <program>...: the files of an
# installed or unpacked tree, programs given relative to root.
check_tree() {
  local what=$1 root=$2 doc=$3 example=$4
  shift 4
  local wanted=("$@") source relative file
  for source in README.md CHANGELOG.md docs/*.md docs/*.png; do
    cmp -s "$source" "$root/$doc/$source" || fail "$what: $doc/$source missing or not the source's"
  done
  for source in examples/demo/input/* examples/dask/*.py; do
    relative=$example/${source#examples/}
    cmp -s "$source" "$root/$relative" || fail "$what: $relative missing or not the source's"
  done
  [ -z "$(find "$root" -name output)" ] || fail "$what: holds an output folder"
  for file in "${wanted[@]}"; do
    [ -f "$root/$file" ] && is_program "$root/$file" || fail "$what: no program $file"
  done
  while IFS= read -r -d '' file; do
    relative=${file#"$root"/}
    if is_program "$file" && ! printf '%s\n' "${wanted[@]}" | grep -qxF "$relative" &&
      [[ ! $relative =~ (^|/)lib/python3[^/]*/(dist|site)-packages/gmimp ]]; then
      fail "$what: $relative is a program that does not belong in it"
    fi
  done < <(find "$root" -type f -print0)
  local leaks
  leaks=$(grep -rlF -e "$source_dir" -e "$real_source_dir" "$root")
  [ -z "$leaks" ] || fail "$what: files name the source or build folder: ${leaks//$root\//}"
}

# --- running the example -----------------------------------------------------------------
# run_demo <what> <demo folder> <gmimp command>...: runs the example as its user would
# (standard input at end of file for the pause), then checks the exit status and the four
# result files.
run_demo() {
  local what=$1 demo=$2
  shift 2
  (cd "$demo" && "$@" </dev/null >"$demo/gmimp.log" 2>&1)
  local status=$?
  [ $status -eq 0 ] || fail "$what: gmimp ended with status $status: $(tail -3 "$demo/gmimp.log")"
  local file
  for file in "${result_files[@]}"; do
    [ -s "$demo/output/$file" ] || fail "$what: gmimp wrote no output/$file"
  done
}

# run_plot <what> <demo folder> <gmimp-plot command>...: figures, index page and CSV table.
run_plot() {
  local what=$1 demo=$2
  shift 2
  (cd "$demo" && "$@" --csv </dev/null >"$demo/plot.log" 2>&1)
  local status=$?
  [ $status -eq 0 ] || fail "$what: gmimp-plot ended with status $status: $(cat "$demo/plot.log")"
  [ -s "$demo/output/plots/index.html" ] && [ -s "$demo/output/plots/gmimp_results.csv" ] ||
    fail "$what: gmimp-plot wrote no index.html or gmimp_results.csv"
}

# same_output <what> <reference demo> <demo>: identical result files and figures.
same_output() {
  local what=$1 reference=$2 demo=$3 differing file
  differing=$(diff -rq "$reference/output" "$demo/output" | sed "s|$work/||g")
  [ -z "$differing" ] && return
  fail "$what: output differs from the Linux programs':"$'\n'"$differing"
  for file in "${result_files[@]}"; do
    cmp "$reference/output/$file" "$demo/output/$file" >&2
  done
}

# run_scenario <what> <folder> <gmimp-scenario command>...: its version, the distances of
# sites from a rupture (CSV on standard output), the scenario map (SVG, --out) and a
# control file (on standard output, with its lines' sources), each into <folder>.
run_scenario() {
  local what=$1 dir=$2 file
  shift 2
  mkdir -p "$dir"
  printf '103.0 31.0\n103.4 31.35\n103.9 31.6\n' >"$dir/trace.txt"
  printf '103.2 31.2 II\n103.8;31.3;III\n104.5,31.0\n102.8\t30.7\n' >"$dir/sites.txt"
  cp "$source_dir/examples/demo/input/Coefficients_Rrup_Siteclass.txt" "$dir/table.txt"
  printf '%s\n' --mw 6.5 --event A --fault NS --site-classes III I II --rrup-min 0.1 \
    --rrup-max 200 --n-distances 60 --site 7 SS M II 12.5 --site 5.5 U A I 1e-05 >"$dir/values.txt"
  local rupture=(--trace-file trace.txt --dip 40 --top 1 --bottom 18)
  (cd "$dir" && "$@" --version >version.txt &&
    "$@" distances "${rupture[@]}" --sites sites.txt >distances.csv &&
    "$@" map "${rupture[@]}" --table table.txt --mw 7.2 --fault TF --event M --site-class II \
      --measure 'SA(0.2s)' --points 80x60 --unit g --sites sites.txt --out map.svg &&
    "$@" control @values.txt --sources sources.txt >Variables.ctl) </dev/null 2>"$work/scenario.log" ||
    { fail "$what: gmimp-scenario failed: $(cat "$work/scenario.log")"; return; }
  [ "$(cat "$dir/version.txt")" = "gmimp-scenario $version" ] ||
    fail "$what: gmimp-scenario --version says '$(cat "$dir/version.txt")'"
  for file in distances.csv map.svg Variables.ctl sources.txt; do
    [ -s "$dir/$file" ] || fail "$what: gmimp-scenario wrote no $file"
  done
}

# same_scenario <what> <reference folder> <folder>: gmimp-scenario wrote the same bytes.
same_scenario() {
  local differing
  differing=$(diff -rq "$2" "$3" | sed "s|$work/||g")
  [ -z "$differing" ] || fail "$1: gmimp-scenario's output differs:"$'\n'"$differing"
}

# --- the packages ------------------------------------------------------------------------
check_deb() {
  local deb=$packages/$deb_file field value
  [ -f "$deb" ] || { fail "no $deb_file"; return; }
  for field in Package:gmimp Version:$version; do
    value=$(dpkg-deb --field "$deb" "${field%%:*}")
    [ "$value" = "${field#*:}" ] || fail ".deb: ${field%%:*} is '$value', not '${field#*:}'"
  done
  [ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail ".deb: no Maintainer"
  [[ $(dpkg-deb --field "$deb" Depends) == *libc6* ]] ||
    fail ".deb: its dependencies were not computed (Depends: $(dpkg-deb --field "$deb" Depends))"

  local tree=$work/deb-tree outside
  dpkg-deb --extract "$deb" "$tree"
  check_tree .deb "$tree" usr/share/doc/gmimp usr/share/doc/gmimp/examples \
    "${programs[@]/#/usr/bin/}"
  outside=$(cd "$tree" && find . -type f | grep -vE '^\./usr/(bin|share/doc/gmimp|lib/python3[^/]*/(dist|site)-packages)/')
  [ -z "$outside" ] || fail ".deb: files outside usr/bin and usr/share/doc/gmimp: $outside"

  if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then as_root=(sudo -n); else
      note "SKIPPED installing the .deb: needs root or passwordless sudo"
      return
    fi
  fi
  if dpkg-query -W -f='${Status}' gmimp 2>/dev/null | grep -q "install ok installed"; then
    note "SKIPPED installing the .deb: a gmimp package is installed already and stays as it is"
    return
  fi
  "${as_root[@]}" dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
    fail ".deb: dpkg -i failed: $(cat "$work/dpkg.log")"
    return
  }
  deb_installed=true
  if [[ $(dpkg-deb --contents "$deb") == *"/gmimp.cpython"* ]]; then
    value=$(cd "$work" && env -u PYTHONPATH /usr/bin/python3 -s -c \
      "import gmimp; print(gmimp.__file__)" 2>&1)
    [[ $value == /usr/lib/python3/dist-packages/gmimp.cpython* ]] ||
      fail ".deb: /usr/bin/python3 does not import gmimp from /usr/lib/python3/dist-packages: $value"
    value=$(cd "$work" && env -u PYTHONPATH PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -s -c \
      "$gsim_beside_gmimp" 2>&1) || fail ".deb: no gmimp_openquake beside gmimp: $value"
  fi
  # The programs as a user runs them from PATH, on a PATH without the user's ~/.local/bin.
  local full_path=$PATH
  PATH=/usr/bin:/bin
  for value in "${programs[@]}"; do
    [ "$(command -v $value)" = /usr/bin/$value ] || fail ".deb: $value is not /usr/bin/$value on PATH"
  done
  value=$(gmimp-plot --version)
  [ "$value" = "gmimp-plot $version" ] || fail ".deb: gmimp-plot --version says '$value'"

  local example=/usr/share/doc/gmimp/examples/demo
  if [ ! -d "$example/input" ]; then
    # dpkg may be set to leave out /usr/share/doc (path-exclude in /etc/dpkg/dpkg.cfg.d).
    note "dpkg left out $example; the example is taken from the package's files"
    example=$tree/$example
  fi
  mkdir -p "$work/deb" && cp -r "$example" "$work/deb/demo"
  run_demo ".deb" "$work/deb/demo" gmimp
  run_plot ".deb" "$work/deb/demo" gmimp-plot
  run_scenario ".deb" "$work/deb/scenario" gmimp-scenario
  PATH=$full_path

  "${as_root[@]}" dpkg -r gmimp >/dev/null && deb_installed=false
  [ ! -e /usr/bin/gmimp ] && [ ! -e /usr/share/doc/gmimp ] || fail ".deb: dpkg -r left files behind"
}

check_tgz() {
  local archive=$packages/$tgz_name.tar.gz root=$work/tgz/$tgz_name
  [ -f "$archive" ] || { fail "no $tgz_name.tar.gz"; return; }
  mkdir -p "$work/tgz" && tar -xzf "$archive" -C "$work/tgz"
  [ "$(ls "$work/tgz")" = "$tgz_name" ] || fail ".tar.gz: does not unpack to the one folder $tgz_name"
  check_tree .tar.gz "$root" . . "${programs[@]}"
  run_demo .tar.gz "$root/demo" ../gmimp
  run_plot .tar.gz "$root/demo" ../gmimp-plot
  run_scenario .tar.gz "$work/tgz-scenario" "$root/gmimp-scenario"
}

# The AArch64 programs run under QEMU in user mode, with the target's C and C++ libraries.
check_aarch64_tgz() {
  local archive=$packages/$aarch64_name.tar.gz root=$work/aarch64/$aarch64_name
  [ -f "$archive" ] || { fail "no $aarch64_name.tar.gz"; return; }
  mkdir -p "$work/aarch64" && tar -xzf "$archive" -C "$work/aarch64"
  [ "$(ls "$work/aarch64")" = "$aarch64_name" ] ||
    fail "AArch64 .tar.gz: does not unpack to the one folder $aarch64_name"
  check_tree "AArch64 .tar.gz" "$root" . . "${programs[@]}"
  local program
  for program in "${programs[@]}"; do
    [[ $(od -An -tx1 -j18 -N2 "$root/$program" | tr -d ' ') == b700 ]] ||
      fail "AArch64 .tar.gz: $program is not an AArch64 program"
  done
  if ! command -v qemu-aarch64 >/dev/null; then
    fail "AArch64 .tar.gz: qemu-aarch64 is not installed (tools/setup-debian.sh --test)"
    return
  fi
  export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
  run_demo "AArch64 .tar.gz under QEMU" "$root/demo" qemu-aarch64 ../gmimp
  run_plot "AArch64 .tar.gz under QEMU" "$root/demo" qemu-aarch64 ../gmimp-plot
  run_scenario "AArch64 .tar.gz under QEMU" "$work/aarch64-scenario" qemu-aarch64 \
    "$root/gmimp-scenario"
}

# A Wine prefix of its own, made fresh, with one server for all runs; Wine's programs
# write to log files, not to this script's pipes, which a server would hold open.
start_wine() {
  export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p30 >"$work/wine.log" 2>&1 &&
    wine wineboot -i </dev/null >>"$work/wine.log" 2>&1
}

check_zip() {
  local archive=$packages/$zip_name.zip root=$work/zip/$zip_name
  [ -f "$archive" ] || { fail "no $zip_name.zip"; return; }
  mkdir -p "$work/zip" && (cd "$work/zip" && cmake -E tar xf "$archive")
  [ "$(ls "$work/zip")" = "$zip_name" ] || fail ".zip: does not unpack to the one folder $zip_name"
  check_tree .zip "$root" . . "${programs[@]/%/.exe}"
  if ! command -v wine >/dev/null; then
    fail ".zip: wine is not installed (tools/setup-debian.sh --test)"
    return
  fi
  start_wine || { fail ".zip: the Wine prefix does not start: $(cat "$work/wine.log")"; return; }
  run_demo ".zip under Wine" "$root/demo" wine '..\gmimp.exe'
  run_plot ".zip under Wine" "$root/demo" wine '..\gmimp-plot.exe'
  run_scenario ".zip under Wine" "$work/zip-scenario" wine "$root/gmimp-scenario.exe"
  wineserver -k
}

check_web_zip() {
  local archive=$packages/$web_name.zip root=$work/web/$web_name file source
  [ -f "$archive" ] || { fail "no $web_name.zip"; return; }
  mkdir -p "$work/web" && (cd "$work/web" && cmake -E tar xf "$archive")
  [ "$(ls "$work/web")" = "$web_name" ] || fail "web .zip: does not unpack to the one folder $web_name"
  for file in "${programs[@]/%/.wasm}"; do
    [ -s "$root/$file" ] || fail "web .zip: no $file"
  done
  # Every file of the page: its HTML, style and modules, as they stand in web/.
  for source in web/*.html web/*.css web/*.js web/*.mjs; do
    cmp -s "$source" "$root/${source#web/}" || fail "web .zip: ${source#web/} missing or not the source's"
  done
  for source in examples/demo/input/*; do
    cmp -s "$source" "$root/$source" || fail "web .zip: $source missing or not the source's"
  done
  if ! command -v node >/dev/null; then
    fail "web .zip: node is not installed (tools/setup-debian.sh --test)"
    return
  fi
  mkdir -p "$work/web-demo" && cp -r "$root/examples/demo" "$work/web-demo/demo"
  run_demo "web .zip under Node" "$work/web-demo/demo" node "$root/run_wasi.mjs" "$root/gmimp.wasm"
  run_plot "web .zip under Node" "$work/web-demo/demo" node "$root/run_wasi.mjs" \
    "$root/gmimp-plot.wasm"
  run_scenario "web .zip under Node" "$work/web-scenario" node "$root/run_wasi.mjs" \
    "$root/gmimp-scenario.wasm"
}

# A few lines of the module, run by `python` in the folder `$work` with no PYTHONPATH;
# prints where it imported gmimp from. gmimp_openquake must lie beside it and import (or,
# without OpenQuake, say that it needs it).
import_gmimp() {
  local python=$1
  shift
  (cd "$work" && env -u PYTHONPATH PYTHONDONTWRITEBYTECODE=1 "$@" "$python" -c '
import gmimp
p = gmimp.predict(gmimp.load_table(gmimp.__file__.rsplit("/lib/", 1)[0] +
    "/share/doc/gmimp/examples/demo/input/Coefficients_Rrup_Siteclass.txt"), 7.0, 10.0, "II", "SS", "M")
assert p.median.shape == (23,)
'"$gsim_beside_gmimp"'
print(gmimp.__file__)')
}

# The GSIM for OpenQuake lies beside the module gmimp and imports (or, where OpenQuake is
# not installed, says in one line that it needs it).
gsim_beside_gmimp='
import importlib.util, os
import gmimp
gsim = importlib.util.find_spec("gmimp_openquake")
assert gsim and os.path.dirname(gsim.origin) == os.path.dirname(gmimp.__file__), gsim
try:
    import gmimp_openquake
except ImportError as error:
    assert str(error).startswith("gmimp_openquake needs OpenQuake") and "\n" not in str(error), error
'

# Exits 0 when the folder argv[1] comes on the search path before every other folder that
# holds a module gmimp; else prints that folder (exit 1) or nothing (not searched, exit 2).
first_gmimp_entry='
import os, sys
for entry in sys.path:
    folder = os.path.abspath(entry or ".")
    if folder == sys.argv[1]:
        sys.exit(0)
    if os.path.isdir(folder) and any(name == "gmimp" or name.startswith("gmimp.")
                                     for name in os.listdir(folder)):
        print(folder)
        sys.exit(1)
sys.exit(2)'

# The module of the default build installed with --prefix /usr/local, below a DESTDIR:
# where the Python imports it from /usr/local (checked in a mount namespace of its own
# where /usr/local is that folder, or else by the Python's search path).
check_install_usr_local() {
  local build=$1 python=$2 stage=$work/stage module imported shadow
  DESTDIR=$stage cmake --install "$build" --prefix /usr/local >"$work/install-local.log" 2>&1 ||
    { fail "cmake --install --prefix /usr/local failed: $(cat "$work/install-local.log")"; return; }
  module=$(cd "$stage" && find . -name 'gmimp.cpython*' | sed 's|^\.||')
  [ -n "$module" ] || { fail "--prefix /usr/local: no Python module installed"; return; }
  if imported=$(import_gmimp "$python" PYTHONNOUSERSITE=1 unshare --mount --map-root-user --propagation private \
    sh -c 'mount --bind "$0/usr/local" /usr/local && exec "$@"' "$stage" 2>"$work/unshare.log"); then
    [ "$imported" = "$module" ] || fail "--prefix /usr/local: gmimp imported from $imported, not $module"
  elif shadow=$(cd "$work" && env -u PYTHONPATH PYTHONNOUSERSITE=1 "$python" -c "$first_gmimp_entry" \
    "${module%/*}"); then
    note "--prefix /usr/local: no mount namespace here; ${module%/*} is the first folder of the search path of $python with a gmimp"
  elif [ -n "$shadow" ]; then
    fail "--prefix /usr/local: $python would import the gmimp of $shadow before ${module%/*}"
  else
    fail "--prefix /usr/local: $python does not search ${module%/*} ($(cat "$work/unshare.log"))"
  fi
}

check_install() {
  local build=build/default home=$work/home prefix=$work/home/.local outside python imported
  if [ ! -f "$build/cmake_install.cmake" ]; then
    note "SKIPPED cmake --install: no default build (cmake --preset default)"
    return
  fi
  mkdir -p "$home"
  HOME=$home cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { fail "cmake --install failed: $(cat "$work/install.log")"; return; }
  check_tree "cmake --install" "$prefix" share/doc/gmimp share/doc/gmimp/examples \
    "${programs[@]/#/bin/}"
  outside=$(cd "$prefix" && find . -type f | grep -vE '^\./(bin|share/doc/gmimp|lib/python3[^/]*/(dist|site)-packages)/')
  [ -z "$outside" ] || fail "cmake --install: files outside bin/ and share/doc/gmimp/: $outside"
  run_scenario "cmake --install" "$work/install-scenario" "$prefix/bin/gmimp-scenario"

  python=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ -z "$(find "$prefix" -name 'gmimp.cpython*')" ] || [ -z "$python" ]; then
    note "SKIPPED the Python module's install: the default build has none"
    return
  fi
  imported=$(import_gmimp "$python" HOME="$home" 2>&1)
  [[ $imported == "$prefix"/lib/python3*/site-packages/gmimp.cpython* ]] ||
    fail "--prefix ~/.local: $python does not import gmimp from $prefix: $imported"
  check_install_usr_local "$build" "$python"
}

note "packages of version $version in ${packages#"$source_dir"/}"
plant_decoys
check_checksums
check_deb
check_tgz
check_aarch64_tgz
check_zip
check_web_zip
check_install
# The same programs in the .deb and the .tar.gz; the Windows build writes the same bytes.
if [ -d "$work/deb/demo/output" ]; then
  same_output ".tar.gz against the .deb" "$work/deb/demo" "$work/tgz/$tgz_name/demo"
fi
same_output "AArch64 .tar.gz under QEMU" "$work/tgz/$tgz_name/demo" \
  "$work/aarch64/$aarch64_name/demo"
same_output ".zip under Wine" "$work/tgz/$tgz_name/demo" "$work/zip/$zip_name/demo"
same_output "web .zip under Node" "$work/tgz/$tgz_name/demo" "$work/web-demo/demo"
if [ -d "$work/deb/scenario" ]; then
  same_scenario ".tar.gz against the .deb" "$work/deb/scenario" "$work/tgz-scenario"
fi
same_scenario "AArch64 .tar.gz under QEMU" "$work/tgz-scenario" "$work/aarch64-scenario"
same_scenario ".zip under Wine" "$work/tgz-scenario" "$work/zip-scenario"
same_scenario "web .zip under Node" "$work/tgz-scenario" "$work/web-scenario"
if [ -d "$work/install-scenario" ]; then
  same_scenario "cmake --install" "$work/tgz-scenario" "$work/install-scenario"
fi

if ((failures > 0)); then
  echo "test-packages: $failures check(s) failed" >&2
  exit 1
fi
note "all checks passed"
