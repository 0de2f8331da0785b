# Shared by scripts/run, scripts/test, its stages and the shell tests: package
# installs, the builds, and PASS/FAIL counting. Sourced, not run.
set -euo pipefail

VORLANTIS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VORLANTIS_ROOT

say() { printf '==> %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_updated=0
# apt-get as root, waiting for dpkg's lock while another install holds it.
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# Install the Debian packages given that are not installed yet.
need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$apt_updated" -eq 0 ]; then
    apt_get update -qq
    apt_updated=1
  fi
  say "installing ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building and testing the Linux build needs.
need_linux_build() {
  need_packages build-essential cmake pkg-config libx11-dev libxrandr-dev libxtst-dev libxfixes-dev \
    libxext-dev libpng-dev libwebp-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format \
    libwayland-dev wayland-protocols libxkbcommon-dev libfontconfig-dev libfreetype-dev \
    xvfb xauth x11-utils xdotool
}

build_linux() {
  cmake --preset linux >/dev/null
  cmake --build --preset linux -j "$(nproc)"
}

# The packages from both builds, fresh in build/packages: the Debian package
# and the Windows zip.
build_packages() {
  build_linux
  need_packages g++-mingw-w64-i686
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)"
  local packages=$VORLANTIS_ROOT/build/packages
  rm -rf "$packages"
  mkdir -p "$packages"
  say "building the Debian package"
  cpack -G DEB --config "$VORLANTIS_ROOT/build/linux/CPackConfig.cmake" -B "$packages" >/dev/null
  say "building the Windows zip"
  cpack -G ZIP --config "$VORLANTIS_ROOT/build/windows/CPackConfig.cmake" -B "$packages" >/dev/null
  rm -rf "$packages/_CPack_Packages"
  ls -l "$packages"
}

# PASS/FAIL lines and their count, for the shell tests and stages.
passed=0
failed=0
pass() {
  printf 'PASS %s\n' "$1"
  passed=$((passed + 1))
}
fail() {
  printf 'FAIL %s\n' "$1"
  failed=$((failed + 1))
}
# Runs the command after the description and counts its outcome.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Prints the count; fails when any check failed.
finish() {
  printf '%d passed, %d failed\n' "$passed" "$failed"
  [ "$failed" -eq 0 ]
}
