# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
cmake --preset sanitize >/dev/null
# Only the unit tests and what they run: the end-to-end, Wayland and desktop
# tests and the benchmarks run in the other stages, not under the sanitizers.
cmake --build --preset sanitize -j "$(nproc)" --target vorlantis-unit-tests vorlantis-trace
ctest --preset sanitize -j "$(nproc)"
