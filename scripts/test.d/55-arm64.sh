# 64-bit ARM: cross-built with Debian's aarch64 GCC, where Real is the
# software extended real. Its unit tests run under qemu's user-mode
# emulation and its traces must be byte-identical to this machine's native
# ones; then dpkg-buildpackage cross-builds the arm64 package, lintian checks
# it, and the saver inside it, unpacked but not installed, starts under qemu
# on Xvfb.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"

# The arm64 libraries come through multiarch, which apt must know before
# its package lists are read.
need_architecture arm64 "the cross-build's libraries"
need_linux_build
need_packages g++-aarch64-linux-gnu qemu-user dpkg-dev debhelper lintian imagemagick \
  pkgconf:arm64 libx11-dev:arm64 libxrandr-dev:arm64 libxtst-dev:arm64 libxfixes-dev:arm64 \
  libxext-dev:arm64 libpng-dev:arm64 libwebp-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 \
  libbenchmark-dev:arm64 libwayland-dev:arm64 libxkbcommon-dev:arm64 libfontconfig-dev:arm64 \
  libfreetype-dev:arm64
emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

build_linux
cmake --preset arm64 >/dev/null
# Only what the unit tests and the trace comparison run under qemu; the
# package below builds the program once more, as Debian builds it.
cmake --build --preset arm64 -j "$(nproc)" --target vorlantis-headless-tests vorlantis-trace

check "the arm64 unit tests pass under qemu" ctest --preset arm64 -j "$(nproc)"
check "arm64 traces are byte-identical to the native ones" \
  bash tests/trace/same_traces.sh build/linux/vorlantis-trace build/arm64/vorlantis-trace "${emulator[@]}"

# The package is built from a copy of the tree, as the native one is, and
# everything it writes stays in build/arm64-package.
out=$VORLANTIS_ROOT/build/arm64-package
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
tree=$out/vorlantis-$version
cross_package() {
  rm -rf "$out"
  mkdir -p "$tree"
  tar -C "$VORLANTIS_ROOT" --exclude=./build --exclude=./.git --exclude='*.swp' -cf - . |
    tar -C "$tree" -xf -
  echo 'gitdir: /nowhere' >"$tree/.git"
  (cd "$tree" && dpkg-buildpackage -us -uc -a arm64 -Pcross,nocheck -j"$(nproc)") \
    >"$out/dpkg-buildpackage.log" 2>&1 || { tail -n 60 "$out/dpkg-buildpackage.log"; return 1; }
}
deb=$out/vorlantis_${version}_arm64.deb
# Lintian's errors and warnings fail; its notes are shown.
lintian_clean() {
  local report status=0
  report=$(lintian --fail-on error,warning --display-info "$1" 2>&1) || status=$?
  if [ -n "$report" ]; then printf '%s\n' "$report"; fi
  [ "$status" -eq 0 ]
}
is_arm64() { [ "$(dpkg-deb --field "$deb" Architecture)" = arm64 ]; }
if check "dpkg-buildpackage -a arm64 -Pcross,nocheck makes the arm64 package" cross_package; then
  check "the package is for arm64" is_arm64
  check "lintian passes the arm64 .deb" lintian_clean "$deb"
  dpkg-deb -x "$deb" "$out/root"
  check "the packaged saver starts under qemu on Xvfb, draws, and ends on a key" \
    bash tests/cross/saver_starts.sh "$out/root/usr/bin/vorlantis" "$out/run" "${emulator[@]}"
fi
finish
