# The full-screen run on the desktops most Linux users have: KDE Plasma's
# kwin, GNOME's mutter and gnome-shell, and cage, each nested on Xvfb as
# the unprivileged test user, with a window beneath that must hear nothing
# (CTest label desktops).
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
# dbus-run-session (dbus-daemon) gives kwin, mutter and gnome-shell their
# session bus, and gnome-shell its private system bus; XWayland runs the
# X11 cases, swayidle the idle case on kwin; the box draws its
# text with a font fontconfig finds; setpriv (util-linux) and useradd
# (passwd) give the tests their user.
need_packages kwin-wayland mutter gnome-shell cage xwayland swayidle dbus-daemon fonts-dejavu-core \
  fontconfig xvfb xauth x11-utils xdotool util-linux passwd
build_linux
ctest --test-dir build/linux -L desktops --output-on-failure --no-tests=error \
  --timeout 180 -j "$(nproc)"
