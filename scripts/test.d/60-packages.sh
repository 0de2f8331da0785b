# The packages: the Debian package and the Windows zip built with CPack and
# checked, then the XScreenSaver daemon test against the built binary and
# against the package installed on this machine.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
need_packages dpkg-dev lintian unzip xscreensaver imagemagick passwd util-linux procps man-db

packages=$VORLANTIS_ROOT/build/packages
passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    printf 'PASS %s\n' "$what"
    passed=$((passed + 1))
  else
    printf 'FAIL %s\n' "$what"
    failed=$((failed + 1))
  fi
}

# The earlier stages build both presets; build whatever is missing or stale.
build_linux
if ! grep -q '"name": *"windows"' CMakePresets.json; then
  say "no windows preset in CMakePresets.json: cannot build the Windows zip"
  exit 1
fi
need_packages g++-mingw-w64-i686
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

rm -rf "$packages"
mkdir -p "$packages"
say "building the Debian package"
cpack -G DEB --config build/linux/CPackConfig.cmake -B "$packages" >/dev/null
say "building the Windows zip"
cpack -G ZIP --config build/windows/CPackConfig.cmake -B "$packages" >/dev/null
rm -rf "$packages/_CPack_Packages"
ls -l "$packages"

# --- cmake --install, the way to install without a package
staged=$(mktemp -d)
cmake --install build/linux --prefix "$staged/linux" >/dev/null
cmake --install build/windows --prefix "$staged/windows" >/dev/null
check "cmake --install puts vorlantis in bin/" test -x "$staged/linux/bin/vorlantis"
check "cmake --install puts the manual page in share/man/man6/" \
  test -f "$staged/linux/share/man/man6/vorlantis.6.gz"
check "cmake --install of the Windows build puts vorlantis.scr at the top" \
  test -f "$staged/windows/vorlantis.scr" -a -f "$staged/windows/INSTALL-windows.txt"
rm -rf "$staged"

# --- the Debian package
debs=("$packages"/vorlantis_*_amd64.deb)
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
contents=$(dpkg-deb --contents "$deb")
depends=$(dpkg-deb --field "$deb" Depends)

has_entry() { grep -qE "^$1 +root/root .* \./$2\$" <<<"$contents"; }
depends_on() { grep -qE "(^|, )$1( |,|\$)" <<<"$depends"; }
no_dev_depends() { ! grep -q -- '-dev' <<<"$depends"; }
lintian_clean() {
  local report
  report=$(lintian --fail-on error "$deb" 2>&1) || { printf '%s\n' "$report"; return 1; }
  if [ -n "$report" ]; then printf '%s\n' "$report"; fi
  ! grep -q '^E:' <<<"$report"
}

check "one package named vorlantis_<version>_amd64.deb" test "${#debs[@]}" -eq 1 -a -f "$deb"
check "the binary is ./usr/bin/vorlantis, mode 0755" has_entry -rwxr-xr-x usr/bin/vorlantis
check "the manual page is ./usr/share/man/man6/vorlantis.6.gz" has_entry -rw-r--r-- usr/share/man/man6/vorlantis.6.gz
check "the XScreenSaver example is shipped" has_entry -rw-r--r-- usr/share/doc/vorlantis/xscreensaver.example
check "Depends ($depends) lists libc6" depends_on libc6
check "Depends lists libx11-6" depends_on libx11-6
check "Depends lists libxrandr2" depends_on libxrandr2
check "Depends holds no -dev package" no_dev_depends
check "lintian reports no errors" lintian_clean

# --- the Windows zip
zips=("$packages"/vorlantis-*-win32.zip)
zip=${zips[0]}
unzip -l "$zip"
listing=$(unzip -Z1 "$zip")
zip_holds() { grep -qx "$1" <<<"$listing"; }
is_windows_program() { [ "$(unzip -p "$zip" vorlantis.scr | head -c 2)" = MZ ]; }
check "one zip named vorlantis-<version>-win32.zip" test "${#zips[@]}" -eq 1 -a -f "$zip"
check "the zip holds vorlantis.scr" zip_holds vorlantis.scr
check "vorlantis.scr is a Windows program" is_windows_program
check "the zip holds the install note" zip_holds INSTALL-windows.txt

# --- the zip's saver installed the documented way, started as the settings do
# Copied into the system folder of a fresh Wine prefix, then started with
# every command form the display settings use.
need_packages wine wine32:i386 xvfb xauth xdotool x11-utils unzip
wine_state=$packages/wine
installed_scr=$wine_state/prefix/drive_c/windows/system32/vorlantis.scr
wine_driver() {
  VORLANTIS_WINE_STATE=$wine_state VORLANTIS_SCR=$installed_scr \
    VORLANTIS_TESTHOST=$VORLANTIS_ROOT/build/windows/testhost.exe \
    timeout -k 10 300 bash tests/windows/wine_test.sh "$@"
}
install_scr() { unzip -o -q "$zip" vorlantis.scr -d "$(dirname "$installed_scr")"; }
if check "a private Wine prefix for the installed saver" wine_driver setup; then
  check "the zip's vorlantis.scr installs into C:\\windows\\system32" install_scr
  check "the installed saver runs full screen from /s" wine_driver fullscreen_slash_s
  check "the installed saver runs full screen with no argument" wine_driver fullscreen_no_argument
  check "the installed saver previews from /p <hwnd>" wine_driver preview
  check "the installed saver shows its box from /c:<hwnd>" wine_driver configure_with_handle
fi
wine_driver teardown
rm -rf "$wine_state"

# --- XScreenSaver with the built binary, then with the installed package
check "XScreenSaver runs the built binary" tests/xscreensaver/run.sh build/linux/vorlantis

# The package only has to show that it installs and runs: it is removed again.
remove_package() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vorlantis >/dev/null 2>&1 || true
}
trap remove_package EXIT
say "installing $deb on this machine"
install_package() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$packages/apt.log" 2>&1 ||
    { cat "$packages/apt.log"; return 1; }
}
check "apt-get installs the package" install_package
check "man finds the manual page vorlantis(6)" test "$(man -w 6 vorlantis 2>/dev/null)" = /usr/share/man/man6/vorlantis.6.gz
check "XScreenSaver runs the installed /usr/bin/vorlantis from the example settings" \
  tests/xscreensaver/run.sh /usr/bin/vorlantis
remove_package
check "apt-get removes the package again" test ! -e /usr/bin/vorlantis

printf '%d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
