# The libFuzzer targets for the command-line splitter and the integer reader,
# each run for a short while from its committed seed corpus.
source "$(dirname "$0")/../lib.sh"
cd "$VORLANTIS_ROOT"
# Configuring the project needs the Linux build's packages too.
need_linux_build
need_packages clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz-split_arguments fuzz-read_integer
# New inputs go to a scratch folder, so the committed seeds stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Command lines need room to cross the argument limit; numbers do not.
declare -A max_len=([split_arguments]=10000 [read_integer]=128)
for target in split_arguments read_integer; do
  say "fuzzing $target"
  mkdir -p "$scratch/$target"
  build/fuzz/fuzz-$target -max_total_time=20 -max_len="${max_len[$target]}" -print_final_stats=1 \
    -artifact_prefix="$scratch/$target-" "$scratch/$target" "fuzz/corpus/$target"
done
