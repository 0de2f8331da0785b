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

# Lets apt install packages of architecture $1 (for $2) through multiarch;
# the next need_packages reads the package lists again.
need_architecture() {
  if ! dpkg --print-foreign-architectures | grep -qx "$1"; then
    say "adding the $1 architecture for $2"
    as_root dpkg --add-architecture "$1"
    apt_updated=0
  fi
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
    xvfb xauth x11-utils xdotool twm libfaketime
}

# What building the page needs: clang for wasm32-wasi with its C and C++
# libraries, its builtins and its linker.
need_web_build() {
  need_packages cmake clang-14 lld-14 llvm-14 wasi-libc libc++-14-dev-wasm32 \
    libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
}

# The page, in build/web: index.html, vorlantis.js and vorlantis.wasm.
build_web() {
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc)"
}

build_linux() {
  cmake --preset linux >/dev/null
  cmake --build --preset linux -j "$(nproc)"
}

# What making the Debian package needs besides its Build-Depends.
need_debian_packaging() {
  need_packages dpkg-dev debhelper
  # The Build-Depends as debian/control lists them, test packages included.
  local wanted
  wanted=$(sed -n '/^Build-Depends:/,/^[^ ]/{s/^ \([a-z0-9][a-z0-9.+-]*\).*/\1/p}' \
    "$VORLANTIS_ROOT/debian/control" | grep -v '^debhelper-compat$')
  # shellcheck disable=SC2086
  need_packages $wanted
}

# The Debian source and binary packages, made by dpkg-buildpackage (tests
# included) in $1 from a copy of the source tree: dpkg-buildpackage writes
# next to the tree it builds, so everything stays inside $1. The copy holds
# a stale build folder and a .git of its own, which debian/source/options
# must keep out of the source tarball. An earlier build of the same sources
# is kept.
build_debian_package() {
  local out=$1 version tree sum
  need_debian_packaging
  version=$(dpkg-parsechangelog -l "$VORLANTIS_ROOT/debian/changelog" -S Version)
  tree=$out/vorlantis-$version
  mkdir -p "$out"
  rm -rf "$tree"
  mkdir -p "$tree"
  tar -C "$VORLANTIS_ROOT" --exclude=./build --exclude=./.git --exclude='*.swp' -cf - . |
    tar -C "$tree" -xf -
  mkdir -p "$tree/build/linux"
  echo 'a stale build' >"$tree/build/linux/CMakeCache.txt"
  echo 'gitdir: /nowhere' >"$tree/.git"
  sum=$(cd "$tree" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum)
  if [ -f "$out/source.sum" ] && [ "$(cat "$out/source.sum")" = "$sum" ] &&
    [ -f "$out/vorlantis_${version}_amd64.changes" ]; then
    say "the Debian packages of these sources are built already"
    return 0
  fi
  # Whatever an earlier build left, of any version.
  rm -f "$out/source.sum"
  find "$out" -maxdepth 1 -type f -name 'vorlantis[_-]*' -delete
  find "$out" -maxdepth 1 -type d -name 'vorlantis-*' ! -name "vorlantis-$version" -exec rm -rf {} +
  # The package build's own tests are the unit and X11 stages' tests; the
  # bare chroot of stage 65 runs them inside a package build, with only the
  # Build-Depends. Here they would only run a third time.
  say "building the Debian packages with dpkg-buildpackage (nocheck)"
  if ! (cd "$tree" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -Pnocheck -j"$(nproc)") \
    >"$out/dpkg-buildpackage.log" 2>&1; then
    tail -n 60 "$out/dpkg-buildpackage.log"
    return 1
  fi
  printf '%s\n' "$sum" >"$out/source.sum"
}

# The packages from both builds in build/packages: the Debian source and
# binary packages, the Windows installer and the Windows zip.
build_packages() {
  local packages=$VORLANTIS_ROOT/build/packages
  build_linux
  build_debian_package "$packages"
  need_packages g++-mingw-w64-i686 nsis
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)"
  say "building the Windows installer and zip"
  cmake --build --preset windows --target vorlantis_setup >/dev/null
  rm -f "$packages"/vorlantis-*-setup.exe "$packages"/vorlantis-*-win32.zip
  cp "$VORLANTIS_ROOT"/build/windows/vorlantis-*-setup.exe "$packages/"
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
