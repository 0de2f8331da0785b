# The program installed the documented ways, started by its real hosts: the
# installer and then the zip's saver in a fresh Wine prefix, then
# XScreenSaver, MATE's screen saver and xsecurelock running the built binary,
# then the same hosts running the Debian package (dpkg-buildpackage's)
# installed on this machine, and removed again.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
need_packages wine wine32:i386 xvfb xauth xdotool x11-utils unzip xscreensaver imagemagick passwd \
  util-linux procps man-db mate-screensaver dbus libglib2.0-bin dconf-gsettings-backend dconf-service xsecurelock
build_packages
packages=$VORLANTIS_ROOT/build/packages
debs=("$packages"/vorlantis_*_amd64.deb)
deb=${debs[0]}
zips=("$packages"/vorlantis-*-win32.zip)
zip=${zips[0]}
setups=("$packages"/vorlantis-*-setup.exe)
setup=${setups[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/linux/CMakeCache.txt)

# --- the installer, then the zip's saver installed the documented way
# In a fresh Wine prefix: the installer installs silently, the saver runs
# from where it put it, and the uninstaller leaves nothing behind. Then the
# zip's saver is copied into the system folder and started with every
# command form the display settings use.
wine_state=$packages/wine
installed_scr=$wine_state/prefix/drive_c/windows/system32/vorlantis.scr
wine_driver() {
  VORLANTIS_WINE_STATE=$wine_state VORLANTIS_SCR=${scr_under_test:-$installed_scr} \
    VORLANTIS_TESTHOST=$VORLANTIS_ROOT/build/windows/testhost.exe \
    timeout -k 10 300 bash tests/windows/wine_test.sh "$@"
}
install_scr() { unzip -o -q "$zip" vorlantis.scr -d "$(dirname "$installed_scr")"; }
if check "a private Wine prefix for the installed saver" wine_driver setup; then
  # The installer's saver must be the built one.
  scr_under_test=$VORLANTIS_ROOT/build/windows/vorlantis.scr
  check "setup.exe /S installs, the saver runs from the path the settings name, uninstall.exe /S leaves nothing" \
    wine_driver installer_round_trip "$setup" "$version"
  check "the uninstaller leaves a screen saver chosen since in the settings" \
    wine_driver installer_keeps_another_saver "$setup"
  scr_under_test=""
  check "the zip's vorlantis.scr installs into C:\\windows\\system32" install_scr
  check "the installed saver runs full screen from /s" wine_driver fullscreen_slash_s
  check "the installed saver runs full screen with no argument" wine_driver fullscreen_no_argument
  check "the installed saver previews from /p <hwnd>" wine_driver preview
  check "the installed saver shows its box from /c:<hwnd>" wine_driver configure_with_handle
fi
wine_driver teardown
rm -rf "$wine_state"

# --- the hosts with the built binary
# The daemons run as one test user with one home, and the package below is
# installed for the whole machine, so two test runs sharing a machine take
# turns from here on rather than changing these under each other.
need_packages util-linux
exec {daemons_turn}>>/run/lock/vorlantis-daemon-tests
if ! flock --nonblock "$daemons_turn"; then
  say "another test run is running the daemons; waiting for it to finish"
  flock --timeout 1800 "$daemons_turn" ||
    { echo "another test run ran the daemons for half an hour" >&2; exit 1; }
fi
check "XScreenSaver runs the built binary" tests/daemons/xscreensaver/run.sh build/linux/vorlantis
check "MATE's screen saver runs the built binary through the theme's wrapper" \
  tests/daemons/mate/run.sh build/linux/vorlantis
check "xsecurelock runs the built binary through the wrapper" tests/daemons/xsecurelock/run.sh build/linux/vorlantis

# --- the hosts with the installed package, which is removed again afterwards
remove_package() {
  apt_get remove -y -qq vorlantis >/dev/null 2>&1 || true
}
trap remove_package EXIT
say "installing $deb on this machine"
install_package() {
  apt_get install -y -qq "$deb" >"$packages/apt.log" 2>&1 ||
    { cat "$packages/apt.log"; return 1; }
}
check "apt-get installs the package" install_package
check "man finds the manual page vorlantis(6)" test "$(man -w 6 vorlantis 2>/dev/null)" = /usr/share/man/man6/vorlantis.6.gz
check "xscreensaver-settings reads the installed settings entry without a warning" \
  tests/daemons/xscreensaver/settings.sh
check "XScreenSaver runs the installed /usr/bin/vorlantis from the example settings" \
  tests/daemons/xscreensaver/run.sh /usr/bin/vorlantis
check "MATE's screen saver runs the installed theme, wrapper and /usr/bin/vorlantis" \
  tests/daemons/mate/run.sh /usr/bin/vorlantis
check "xsecurelock runs the installed wrapper and /usr/bin/vorlantis" tests/daemons/xsecurelock/run.sh /usr/bin/vorlantis
remove_package
check "apt-get removes the package again" test ! -e /usr/bin/vorlantis

finish
