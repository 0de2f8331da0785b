# The Wayland driver on real compositors: sway and weston nested on Xvfb,
# run as an unprivileged user the tests make (vorlantis-test), with the
# end-to-end cases, the contract tables, the input parity, swayidle and the
# benchmark's check (CTest label wayland).
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
# The compositors and what runs in them: swaybar and the box draw text with
# a font fontconfig finds, XWayland gives a session its X display, setpriv
# (util-linux) and useradd (passwd) give the tests their user.
need_packages sway weston swayidle xwayland fonts-dejavu-core fontconfig \
  xvfb xauth x11-utils xdotool util-linux passwd
build_linux
ctest --test-dir build/linux -L wayland --output-on-failure --no-tests=error \
  --timeout 180 -j "$(nproc)"
