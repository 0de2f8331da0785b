# The real Windows saver: cross-built with mingw-w64 (i686), then tested
# under Wine on a private 32-bit prefix and a private virtual X server.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"

# Wine's 32-bit half comes from the i386 architecture, which apt must know
# before its package lists are read.
need_architecture i386 "32-bit Wine"
need_packages cmake make file g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest \
  wine wine32:i386 xvfb xauth xdotool x11-utils imagemagick

# The input comparison runs the Linux build's input log next to the
# Windows one.
need_linux_build
build_linux
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

status=0
timeout -k 30 1800 ctest --preset windows 2>&1 | tee build/windows/ctest.log || status=1
# CTest's own take-down has run unless the time limit cut it short; stopping
# this run's wineserver and X server again is harmless.
VORLANTIS_WINE_STATE=$VORLANTIS_ROOT/build/windows/wine bash tests/windows/wine_test.sh teardown
# CTest's summary line: "NN% tests passed, F tests failed out of T".
summary=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' \
  build/windows/ctest.log | tail -n 1)
if [ -n "$summary" ]; then
  read -r failed total <<<"$summary"
  say "$((total - failed)) passed, $failed failed"
  [ "$failed" -eq 0 ] || status=1
else
  say "the Windows tests did not finish"
  status=1
fi
exit "$status"
