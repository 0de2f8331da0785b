# The page in a browser: the host and renderer built for WebAssembly with
# clang for wasm32-wasi, and the page's tests in Debian's Chromium, headless,
# driven by puppeteer-core from npm (CTest label web), with the benchmark's
# check. The pixel test compares with the Linux build's trace tool.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_linux_build
need_web_build
need_packages chromium python3 nodejs
# Debian's npm, unless the node installed brings its own.
command -v npm >/dev/null || need_packages npm
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target vorlantis-trace
build_web
# The page loads at once even on a slow line: its module and loader are
# held to 256 KiB together.
page_bytes=$(($(stat -c %s build/web/vorlantis.wasm) + $(stat -c %s build/web/vorlantis.js)))
if [ "$page_bytes" -gt $((256 * 1024)) ]; then
  echo "FAIL the page's module and loader are $page_bytes bytes, over 256 KiB"
  exit 1
fi
echo "PASS the page's module and loader are $page_bytes bytes, at most 256 KiB"
# puppeteer-core as the lock file pins it, into the build tree, where the
# benchmark finds it too; it never downloads a browser, and the tests run
# the system's.
(cd build/wasm/tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
ctest --test-dir build/wasm -L web --output-on-failure --no-tests=error -j 3
