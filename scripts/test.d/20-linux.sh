# The Linux build and its whole CTest suite (unit, end-to-end on Xvfb, benchmarks' checks).
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
build_linux
ctest --preset linux -j "$(nproc)"
