#!/usr/bin/env bash
# Installs the Debian packages that gmimp needs, when missing.
#   tools/setup-debian.sh          building and running gmimp and gmimp-plot
#   tools/setup-debian.sh --test   also the test suite, the Windows build, the WebAssembly
#                                  build and its page, the AArch64 build under QEMU, the
#                                  checking tools and the release packages
# Runs apt-get as root (through sudo when started by another user).
set -euo pipefail

usage="usage: tools/setup-debian.sh [--test]"
with_tests=false
for argument in "$@"; do
  case "$argument" in
    --test) with_tests=true ;;
    -h | --help) echo "$usage" && exit 0 ;;
    *) echo "$usage" >&2 && exit 2 ;;
  esac
done

packages=(cmake ninja-build g++)  # the programs need only a C++20 compiler
if $with_tests; then
  packages+=(
    libgtest-dev libgmock-dev                   # unit and end-to-end tests
    libbenchmark-dev                            # benchmarks in bench/
    clang libclang-rt-dev clang-tidy            # the clang build, the fuzz targets, clang-tidy
    g++-mingw-w64-x86-64 wine wine64            # the Windows build and its tests
    chromium fonts-dejavu-core                  # rendering the plots in a test
    fonts-wqy-microhei                          # the console's Chinese title in the page test
    clang-19 lld-19 wasi-libc                   # gmimp.wasm (WASI): the compiler, the linker,
    libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32  # the libraries
    util-linux time                             # taskset and /usr/bin/time
    libmpfr-dev                                 # the reference of a checking tool
    python3-dev pybind11-dev python3-numpy      # the Python module
    python3-pytest python3-dask python3-distributed python3-pandas  # and its tests
    dpkg-dev file                               # the .deb's dependencies (dpkg-shlibdeps)
    g++-aarch64-linux-gnu qemu-user             # the AArch64 build and its runs under QEMU
    googletest                                  # GoogleTest's sources, built for AArch64
  )
fi

# Node runs gmimp.wasm and drives the page test; any Node from 20 on does, Debian's too.
if $with_tests && ! command -v node >/dev/null 2>&1; then packages+=(nodejs npm); fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
