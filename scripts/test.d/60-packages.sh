# The packages as built: the Debian package and the Windows zip from CPack,
# cmake --install, and the files each host reads, checked without installing.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
need_packages dpkg-dev lintian unzip desktop-file-utils libxml2-utils
build_packages
packages=$VORLANTIS_ROOT/build/packages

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
check "the MATE/Xfce theme is ./usr/share/applications/screensavers/vorlantis.desktop" \
  has_entry -rw-r--r-- usr/share/applications/screensavers/vorlantis.desktop
check "the wrapper is ./usr/libexec/xscreensaver/vorlantis-hosted, mode 0755" \
  has_entry -rwxr-xr-x usr/libexec/xscreensaver/vorlantis-hosted
check "the XScreenSaver settings entry is ./usr/share/xscreensaver/config/vorlantis.xml" \
  has_entry -rw-r--r-- usr/share/xscreensaver/config/vorlantis.xml
check "Depends ($depends) lists libc6" depends_on libc6
check "Depends lists libx11-6" depends_on libx11-6
check "Depends lists libxrandr2" depends_on libxrandr2
check "Depends holds no -dev package" no_dev_depends
check "lintian reports no errors" lintian_clean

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

finish
