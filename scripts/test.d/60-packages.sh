# The packages as built: the Debian source and binary packages from
# dpkg-buildpackage, the Windows installer and zip, cmake --install, and the
# files each host reads, checked without installing.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
need_packages dpkg-dev lintian unzip desktop-file-utils libxml2-utils file binutils-mingw-w64-i686
build_packages
packages=$VORLANTIS_ROOT/build/packages
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/linux/CMakeCache.txt)

# --- cmake --install, the way to install without a package
staged=$(mktemp -d)
cmake --install build/linux --prefix "$staged/linux" >/dev/null
cmake --install build/windows --prefix "$staged/windows" >/dev/null
check "cmake --install puts vorlantis in bin/" test -x "$staged/linux/bin/vorlantis"
check "cmake --install puts the manual page in share/man/man6/" \
  test -f "$staged/linux/share/man/man6/vorlantis.6.gz"
check "cmake --install puts the wrapper in libexec/xscreensaver/" \
  test -x "$staged/linux/libexec/xscreensaver/vorlantis-hosted"
check "cmake --install of the Windows build puts vorlantis.scr at the top" \
  test -f "$staged/windows/vorlantis.scr" -a -f "$staged/windows/INSTALL-windows.txt"
rm -rf "$staged"

# --- the Debian source package
dscs=("$packages"/vorlantis_*.dsc)
dsc=${dscs[0]}
tarball=$packages/vorlantis_$version.tar.xz
changes=$packages/vorlantis_${version}_amd64.changes
cat "$dsc"
listing=$(tar -tf "$tarball")
in_tarball() { grep -qx "vorlantis-$version/$1" <<<"$listing"; }
# build_debian_package's copy of the tree holds a stale build folder and a
# .git; neither may reach the tarball.
nothing_ignored_in_tarball() {
  local found
  found=$(grep -E "^vorlantis-$version/(build|\.git)(/|\$)" <<<"$listing")
  [ -z "$found" ] || { printf 'in the tarball: %s\n' "$found"; return 1; }
}
check "one source package, vorlantis_$version.dsc, the version CMake gives" \
  test "${#dscs[@]}" -eq 1 -a "$dsc" = "$packages/vorlantis_$version.dsc"
check "the debian/changelog version is the CMake project version ($version)" \
  test "$(dpkg-parsechangelog -l debian/changelog -S Version)" = "$version"
check "the source package is 3.0 (native)" grep -qx 'Format: 3.0 (native)' "$dsc"
holds_sources() { in_tarball CMakeLists.txt && in_tarball debian/rules && in_tarball debian/control; }
check "its tarball holds the sources and debian/" holds_sources
check "its tarball holds no build folder and no .git" nothing_ignored_in_tarball
check "the binary packages' .changes lists the .deb" grep -q " vorlantis_${version}_amd64.deb\$" "$changes"

# --- the Debian binary package
debs=("$packages"/vorlantis_*_amd64.deb)
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
contents=$(dpkg-deb --contents "$deb")
depends=$(dpkg-deb --field "$deb" Depends)

has_entry() { grep -qE "^$1 +root/root .* \./$2\$" <<<"$contents"; }
depends_on() { grep -qE "(^|, )$1( |,|\$)" <<<"$depends"; }
no_dev_depends() { ! grep -q -- '-dev' <<<"$depends"; }
# Lintian's errors and warnings fail; its notes are shown.
lintian_clean() {
  local report status=0
  report=$(lintian --fail-on error,warning --display-info "$1" 2>&1) || status=$?
  if [ -n "$report" ]; then printf '%s\n' "$report"; fi
  [ "$status" -eq 0 ]
}
built_hardened() {
  local unpacked program
  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  program=$unpacked/usr/bin/vorlantis
  # Each listing is read whole first: grep -q stops reading at its first
  # match, and under pipefail readelf's broken pipe would count as a failure.
  local header dynamic segments symbols
  header=$(readelf -h "$program") && dynamic=$(readelf -d "$program") &&
    segments=$(readelf -lW "$program") && symbols=$(readelf -sW --dyn-syms "$program")
  grep -q 'Position-Independent Executable' <<<"$header" &&
    grep -q 'BIND_NOW' <<<"$dynamic" &&
    grep -q GNU_RELRO <<<"$segments" &&
    grep -q '__stack_chk_fail' <<<"$symbols" &&
    grep -q '_chk@' <<<"$symbols"
  local status=$?
  rm -rf "$unpacked"
  return "$status"
}

check "one package named vorlantis_${version}_amd64.deb" \
  test "${#debs[@]}" -eq 1 -a "$deb" = "$packages/vorlantis_${version}_amd64.deb"
check "the binary is ./usr/bin/vorlantis, mode 0755" has_entry -rwxr-xr-x usr/bin/vorlantis
check "the manual page is ./usr/share/man/man6/vorlantis.6.gz" has_entry -rw-r--r-- usr/share/man/man6/vorlantis.6.gz
check "the XScreenSaver example is shipped" has_entry -rw-r--r-- usr/share/doc/vorlantis/xscreensaver.example
check "the MATE/Xfce theme is ./usr/share/applications/screensavers/vorlantis.desktop" \
  has_entry -rw-r--r-- usr/share/applications/screensavers/vorlantis.desktop
check "the wrapper is ./usr/libexec/xscreensaver/vorlantis-hosted, mode 0755" \
  has_entry -rwxr-xr-x usr/libexec/xscreensaver/vorlantis-hosted
check "the XScreenSaver settings entry is ./usr/share/xscreensaver/config/vorlantis.xml" \
  has_entry -rw-r--r-- usr/share/xscreensaver/config/vorlantis.xml
check "the changelog is ./usr/share/doc/vorlantis/changelog.gz" \
  has_entry -rw-r--r-- usr/share/doc/vorlantis/changelog.gz
check "the copyright is ./usr/share/doc/vorlantis/copyright" has_entry -rw-r--r-- usr/share/doc/vorlantis/copyright
check "Depends ($depends) lists libc6" depends_on libc6
check "Depends lists libx11-6" depends_on libx11-6
check "Depends lists libxrandr2" depends_on libxrandr2
check "Depends holds no -dev package" no_dev_depends
check "Suggests names the hosts" \
  test "$(dpkg-deb --field "$deb" Suggests)" = "xscreensaver | mate-screensaver | xfce4-screensaver | xsecurelock"
check "the program is built hardened (PIE, full RELRO, stack protector, fortified)" built_hardened
check "lintian passes the .dsc (errors and warnings fail)" lintian_clean "$dsc"
check "lintian passes the .deb" lintian_clean "$deb"
check "lintian passes the .changes" lintian_clean "$changes"

# --- the files the hosts read, as the package ships them
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
theme=$unpacked/usr/share/applications/screensavers/vorlantis.desktop
wrapper=$unpacked/usr/libexec/xscreensaver/vorlantis-hosted
config=$unpacked/usr/share/xscreensaver/config/vorlantis.xml

# Hints (such as Screensaver not being a main menu category) are allowed;
# errors and warnings are not.
theme_validates() {
  local report
  report=$(desktop-file-validate "$theme" 2>&1) || { printf '%s\n' "$report"; return 1; }
  printf '%s\n' "$report"
  ! grep -qE ': (error|warning): ' <<<"$report"
}
theme_key_is() { [ "$(sed -n "s/^$1=//p" "$theme")" = "$2" ]; }
check "the theme passes desktop-file-validate" theme_validates
check "the theme is a screen saver (Categories=Screensaver;)" theme_key_is Categories 'Screensaver;'
check "the theme shows in MATE and Xfce only (OnlyShowIn=MATE;XFCE;)" theme_key_is OnlyShowIn 'MATE;XFCE;'
check "the theme runs the packaged wrapper" theme_key_is Exec /usr/libexec/xscreensaver/vorlantis-hosted

# The XScreenSaver entry's command is the programs line the example file documents.
config_command() { xmllint --xpath 'concat(/screensaver/@name, " ", /screensaver/command/@arg)' "$config"; }
example_command() {
  sed -n 's/^[[:space:]]*\(vorlantis .*[^[:space:]]\)[[:space:]]*\\n.*$/\1/p' \
    "$unpacked/usr/share/doc/vorlantis/xscreensaver.example"
}
same_command() {
  local ours theirs
  ours=$(config_command) theirs=$(example_command)
  printf 'settings entry: %s\nexample line:   %s\n' "$ours" "$theirs"
  [ -n "$ours" ] && [ "$ours" = "$theirs" ]
}
check "the XScreenSaver settings entry is well-formed XML" xmllint --noout "$config"
check "it is the screen saver vorlantis, labelled Vorlantis, with a description" \
  test "$(xmllint --xpath 'concat(/screensaver/@name, "|", /screensaver/@_label, "|",
    boolean(normalize-space(/screensaver/_description)))' "$config")" = 'vorlantis|Vorlantis|true'
check "its command is the example file's programs line" same_command
# xscreensaver-settings warns about an option that does not begin with a
# hyphen.
options_begin_with_hyphens() {
  local args
  args=$(xmllint --xpath '/screensaver/command/@arg' "$config" | sed 's/^ *arg="\(.*\)"$/\1/')
  printf 'options: %s\n' "$args"
  [ -n "$args" ] && ! grep -qv '^-' <<<"$args"
}
check "its command's options begin with a hyphen" options_begin_with_hyphens

# The wrapper hands the window over as one word, whatever it holds, and
# refuses to start without one. A stand-in vorlantis prints its arguments.
fake_bin=$(mktemp -d)
printf '#!/bin/sh\nprintf "[%%s]" "$@"\n' >"$fake_bin/vorlantis"
chmod +x "$fake_bin/vorlantis"
hosted() { env -i PATH="$fake_bin:/usr/bin:/bin" "$@" "$wrapper" 2>&1; }
hands_over() { [ "$(hosted XSCREENSAVER_WINDOW="$1")" = "[-p][$1]" ]; }
refuses() {
  local output status=0
  output=$(hosted "$@") || status=$?
  printf '%s\n' "$output"
  [ "$status" -eq 1 ] && grep -q 'XSCREENSAVER_WINDOW is not set' <<<"$output" && ! grep -q '\[-p\]' <<<"$output"
}
check "the wrapper hands a hexadecimal window over (MATE, Xfce)" hands_over 0x200010
check "the wrapper hands a decimal window over (xsecurelock)" hands_over 2097168
check "the wrapper passes a value with blanks and shell characters as one word" \
  hands_over '1 2 $(touch /tmp/x) `id` *'
check "the wrapper refuses a missing XSCREENSAVER_WINDOW" refuses
check "the wrapper refuses an empty XSCREENSAVER_WINDOW" refuses XSCREENSAVER_WINDOW=
rm -rf "$fake_bin" "$unpacked"

# --- the Windows installer (its Wine test is in the installed stage)
setups=("$packages"/vorlantis-*-setup.exe)
setup=${setups[0]}
setup_resources=$(i686-w64-mingw32-windres -i "$setup" -O rc 2>/dev/null)
file "$setup"
check "one installer named vorlantis-$version-setup.exe" \
  test "${#setups[@]}" -eq 1 -a "$setup" = "$packages/vorlantis-$version-setup.exe"
check "it is a 32-bit Windows program made by NSIS" \
  grep -q 'PE32 executable (GUI) Intel 80386.*Nullsoft Installer' <<<"$(file -b "$setup")"
check "its version information gives the project version" \
  grep -qF "VALUE \"ProductVersion\", \"$version\"" <<<"$setup_resources"

# --- the Windows zip
zips=("$packages"/vorlantis-*-win32.zip)
zip=${zips[0]}
unzip -l "$zip"
listing=$(unzip -Z1 "$zip")
zip_holds() { grep -qx "$1" <<<"$listing"; }
is_windows_program() { [ "$(unzip -p "$zip" vorlantis.scr | head -c 2)" = MZ ]; }
check "one zip named vorlantis-<version>-win32.zip" \
  test "${#zips[@]}" -eq 1 -a "$zip" = "$packages/vorlantis-$version-win32.zip"
check "the zip holds vorlantis.scr" zip_holds vorlantis.scr
check "vorlantis.scr is a Windows program" is_windows_program
check "the zip holds the install note" zip_holds INSTALL-windows.txt

finish
