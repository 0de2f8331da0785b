# Shared by the set-up, run and test scripts. Sourced, not run.
set -euo pipefail

VORLANTIS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VORLANTIS_ROOT

say() { printf '==> %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_updated=0
# Install the Debian packages given that are not installed yet.
need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$apt_updated" -eq 0 ]; then
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt_updated=1
  fi
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
}

# What building and testing the Linux build needs.
need_linux_build() {
  need_packages build-essential cmake pkg-config libx11-dev libxrandr-dev libxtst-dev libxfixes-dev \
    libxext-dev libpng-dev libwebp-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format \
    xvfb xauth x11-utils xdotool
}

build_linux() {
  cmake --preset linux >/dev/null
  cmake --build --preset linux -j "$(nproc)"
}
