#!/usr/bin/env bash
# Installs the Debian packages that building and testing gmimp need, when missing.
# Runs apt-get as root (through sudo when started by another user).
set -euo pipefail

packages=(
  cmake ninja-build g++ libgtest-dev libgmock-dev  # build and unit tests
  libbenchmark-dev                                 # benchmarks in bench/
  libmpfr-dev                                      # reference of the elementary functions
  clang libclang-rt-dev                            # the clang build and the fuzz targets
  g++-mingw-w64-x86-64 wine wine64                 # the Windows build and its tests
  chromium fonts-dejavu-core                       # rendering the plots in a test
  util-linux time                                  # taskset and /usr/bin/time
)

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
