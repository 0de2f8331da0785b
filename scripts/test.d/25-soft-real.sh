# The renderer with the software extended real forced on this x87 machine:
# its unit tests, and its traces byte for byte against the native build's.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
build_linux
cmake --preset soft-real >/dev/null
# Only what the unit tests and the trace comparison run: the rest of the
# build would repeat the native one's work for nothing run here.
cmake --build --preset soft-real -j "$(nproc)" --target vorlantis-headless-tests vorlantis-trace
ctest --preset soft-real -j "$(nproc)"
bash tests/trace/same_traces.sh build/linux/vorlantis-trace build/soft-real/vorlantis-trace
