# Every C++ source follows .clang-format.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
need_packages clang-format git
git ls-files -- '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror
