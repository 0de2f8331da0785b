# The Debian source package built from its .dsc in a bare Debian 12 chroot
# holding only build-essential and its Build-Depends (scripts/bare-build):
# first with nocheck and only what that profile installs, which proves that
# only the tests need the packages marked <!nocheck>; then, with the rest of
# the list added, with its tests, which proves the whole list.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_packages debootstrap
packages=$VORLANTIS_ROOT/build/packages
build_debian_package "$packages"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
dsc=$packages/vorlantis_$version.dsc
out=$VORLANTIS_ROOT/build/bare-build
rm -rf "$out"

files_of() { dpkg-deb --contents "$1" | awk '{print $1, $2, $6}'; }
same_files_as_here() {
  local difference
  difference=$(diff <(files_of "$packages/vorlantis_${version}_amd64.deb") \
    <(files_of "$1/vorlantis_${version}_amd64.deb")) || { printf '%s\n' "$difference"; return 1; }
}
ran_the_tests() { grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$1/bare-build.log"; }
# The packages debian/control marks <!nocheck>.
test_packages=$(sed -n 's/^ \([a-z0-9][a-z0-9.+-]*\) .*<!nocheck>.*/\1/p' debian/control)
without_test_packages() {
  local found
  found=$(awk '{print $1}' "$1/bare-build.packages" | sed 's/:.*//' | grep -xF "$test_packages") || true
  [ -z "$found" ] || { printf 'installed: %s\n' "$found"; return 1; }
}

built() { [ -f "$1/vorlantis_${version}_amd64.deb" ]; }
as_root bash scripts/bare-build --nocheck-first "$dsc" "$out" || true
if check "with DEB_BUILD_OPTIONS=nocheck it builds in a bare chroot without the test packages" \
  built "$out/nocheck"; then
  check "that chroot had none of the <!nocheck> packages ($(echo $test_packages))" \
    without_test_packages "$out/nocheck"
  check "its .deb holds the files of the one built here" same_files_as_here "$out/nocheck"
fi
if check "with the rest of its Build-Depends it builds there and passes its tests" built "$out/check"; then
  check "that build ran the unit and end-to-end tests" ran_the_tests "$out/check"
  check "its .deb holds the files of the one built here" same_files_as_here "$out/check"
fi

finish
