#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for the given
# time, several at once. Not part of the test suite: run it by hand.
#   fuzz/run.sh [seconds per target, default 600] [target ...]
# Environment: BUILD_DIR (default build-fuzz beside this folder), JOBS (targets run at once,
# default 2). Inputs the fuzzer finds are kept in BUILD_DIR/corpus/<target>, crashes in
# BUILD_DIR/artifacts/<time of the run>, logs in BUILD_DIR/logs. Exits 1 when any target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
build="${BUILD_DIR:-$root/build-fuzz}"
jobs="${JOBS:-2}"

CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in "$root"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# The seeds of a target: the corpus of the reader it reads (fuzz_X and X_fuzz read X).
seeds() {
  local reader="${1#fuzz_}"
  echo "$root/fuzz/corpus/${reader%_fuzz}"
}

# The snapshot reader needs room for more than 255 records, to see the count wrap.
max_len() {
  case "$1" in
    *snapshot*) echo 70000 ;;
    *) echo 16384 ;;
  esac
}

artifacts="$build/artifacts/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$build/logs" "$artifacts"
run_one() {
  local target="$1" work="$build/corpus/$1"
  mkdir -p "$work"
  # ASan's own limits stand in for "huge memory"; -timeout for a hang.
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" UBSAN_OPTIONS="print_stacktrace=1" \
    "$build/$target" "$work" "$(seeds "$target")" -max_total_time="$seconds" \
    -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    >"$build/logs/$target.log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  found="$(find "$artifacts" -name "$target-*" | wc -l)"
  printf '%-18s %12s executions in %ss, %s finding(s)\n' "$target" "${runs:-?}" "$seconds" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit "$status"
