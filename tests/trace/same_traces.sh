#!/usr/bin/env bash
# Runs two builds of vorlantis-trace on the same runs and fails unless every
# trace is the same file byte for byte: several seeds and sizes, previews
# among them, each a million points or more.
#   same_traces.sh REFERENCE CANDIDATE [RUNNER...]
# The candidate runs under RUNNER, e.g. qemu-aarch64 -L /usr/aarch64-linux-gnu.
set -uo pipefail
reference=$1
candidate=$2
shift 2
runner=("$@")

runs=(
  "--seed 0 --points 1000000 --state"
  "--seed 1 --size 1920x1080 --points 3000000"
  "--seed 4242 --preview 152x112 --points 1000000 --state"
  "--seed 86399999 --size 1024x768 --preview 1024x768 --points 1000000"
  "--seed 123456 --size 800x600 --preview 200x150 --points 2000000 --state"
  "--seed 45296789 --size 3840x2160 --points 1000000 --state"
)

# One run: PASS or FAIL and where the traces first differ.
compare_run() {
  local difference
  # shellcheck disable=SC2086
  if difference=$(cmp <("$reference" $1) <("${runner[@]}" "$candidate" $1) 2>&1); then
    printf 'PASS same trace: %s\n' "$1"
  else
    printf 'FAIL same trace: %s: %s\n' "$1" "$difference"
  fi
}

# The runs go side by side: under an emulator each takes a minute or so.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for index in "${!runs[@]}"; do
  compare_run "${runs[$index]}" >"$results/$index" &
done
wait
failures=0
for index in "${!runs[@]}"; do
  cat "$results/$index"
  grep -q '^PASS' "$results/$index" || failures=$((failures + 1))
done
[ "$failures" -eq 0 ]
