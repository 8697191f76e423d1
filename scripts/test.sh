#!/usr/bin/env bash
# Builds everything and runs every test, in stages, each timed:
#   normal    the build in build/ (scripts/build.sh) and all of ctest
#   sanitize  everything built again in build-san/ with clang,
#             -fsanitize=address,undefined and every report fatal, and all
#             of ctest (units and e2e scripts) against those binaries
#   fuzz      each libFuzzer target of fuzz/ (built in build-san/) for
#             VMA_FUZZ_SECONDS (20) from its seeds; a crash, a sanitizer
#             report, a leak or a hang fails it
# With no arguments every stage runs; name stages to run only those:
#   ./scripts/test.sh sanitize
#   VMA_FUZZ_SECONDS=600 VMA_FUZZ_TARGETS="accounts journals" ./scripts/test.sh fuzz
# VMA_TEST_DATE="2028-02-29 23:59:50" runs the normal stage's tests (not
# the build) with the machine's clock moved there by faketime;
# scripts/test-dates.sh does so for the dates that matter. (A sanitized
# program hangs at its start under faketime's library.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(normal sanitize fuzz)

timings=()
summary() {
  [ ${#timings[@]} -gt 0 ] || return 0
  echo "=== time by stage"
  printf '  %s\n' "${timings[@]}"
}
trap summary EXIT

# run_stage NAME COMMAND...: runs one stage (in a subshell that stops at
# its first failing command) and notes how long it took.
run_stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "=== stage $name"
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  local took=$((SECONDS - start))
  timings+=("$(printf '%-9s %3dm%02ds%s' "$name" $((took / 60)) $((took % 60)) \
    "$([ $status = 0 ] || echo "  FAILED")")")
  return $status
}

# run_ctest DIR: all of ctest in DIR, under faketime if VMA_TEST_DATE is set.
run_ctest() {
  local clock=()
  if [ -n "${VMA_TEST_DATE:-}" ]; then
    # man's sandbox refuses the semaphores faketime's library shares its
    # clock through, and its helpers die of it. Only the date moves: the
    # monotonic clock, which timed waits run on, keeps its pace (moved by
    # the same days, a wait of 50 ms on a thread would last days).
    clock=(faketime "$VMA_TEST_DATE" env MAN_DISABLE_SECCOMP=1 DONT_FAKE_MONOTONIC=1)
    echo "clock moved by faketime to: $("${clock[@]}" date '+%a %Y-%m-%d %H:%M:%S')"
  fi
  (cd "$1" && "${clock[@]}" ctest --output-on-failure -j"$jobs")
}

stage_normal() {
  "$root/scripts/build.sh"
  run_ctest "$root/build"
}

# build-san/: clang, the sanitizers and the fuzz targets with their seeds.
build_sanitized() {
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build-san" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVMA_SANITIZE=ON -DVMA_FUZZ=ON >/dev/null
  cmake --build "$root/build-san" -j"$jobs"
}

# The sanitizers write their reports to files under build-san/sanitizer-logs
# (an e2e script's terminal would swallow them otherwise); any file there
# fails the stage, whatever the tests said.
stage_sanitize() {
  local build="$root/build-san" logs="$root/build-san/sanitizer-logs" status=0
  build_sanitized
  rm -rf "$logs"
  mkdir -p "$logs"
  ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
    LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0" \
    UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1" \
    VMA_TEST_DATE="" run_ctest "$build" || status=$?
  local reports
  reports=$(find "$logs" -type f | wc -l)
  if [ "$reports" -gt 0 ]; then
    for f in "$logs"/*; do
      echo "--- $f"
      cat "$f"
    done
    status=1
  fi
  echo "sanitizer reports: $reports"
  return $status
}

# fuzz_target NAME: one target for the stage's time, from its seeds and what
# earlier runs in this tree kept (build-san/fuzz/corpus/NAME); an input that
# fails it is kept in build-san/fuzz/artifacts. libFuzzer's own time-out
# catches an input that hangs, the outer one a target that hangs anyway.
fuzz_target() {
  local name=$1 dir="$root/build-san/fuzz" status=0
  mkdir -p "$dir/corpus/$name"
  timeout -k 10 $((fuzz_seconds + 300)) "$dir/fuzz_$name" -max_total_time="$fuzz_seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name-" \
    "$dir/corpus/$name" "$dir/seeds/$name" >"$dir/logs/$name.log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$name.log")
  echo "$status ${runs:-0}" >"$dir/logs/$name.result"
}

stage_fuzz() {
  local dir="$root/build-san/fuzz" parallel=$jobs failed=0 name status runs
  [ "$parallel" -le 4 ] || parallel=4
  parallel=${VMA_FUZZ_JOBS:-$parallel}
  fuzz_seconds=${VMA_FUZZ_SECONDS:-20}
  build_sanitized
  local targets=(${VMA_FUZZ_TARGETS:-})
  if [ ${#targets[@]} = 0 ]; then
    for bin in "$dir"/fuzz_*; do [ -x "$bin" ] && targets+=("${bin##*/fuzz_}"); done
  fi
  rm -rf "$dir/logs"
  mkdir -p "$dir/logs" "$dir/artifacts"
  echo "fuzzing ${#targets[@]} targets for $fuzz_seconds s each, $parallel at a time"
  for name in "${targets[@]}"; do
    [ -x "$dir/fuzz_$name" ] || { echo "no fuzz target $name" >&2; return 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    fuzz_target "$name" &
  done
  wait
  for name in "${targets[@]}"; do
    read -r status runs <"$dir/logs/$name.result"
    if [ "$status" = 0 ]; then
      printf 'fuzz %-15s %9s runs\n' "$name" "$runs"
    else
      printf 'fuzz %-15s %9s runs  FAILED (exit %s)\n' "$name" "$runs" "$status"
      grep -E -A40 "ERROR: |runtime error|Test unit written" "$dir/logs/$name.log" | head -80
      failed=1
    fi
  done
  return $failed
}

for stage in "${stages[@]}"; do
  case $stage in
    normal) run_stage normal stage_normal ;;
    sanitize) run_stage sanitize stage_sanitize ;;
    fuzz) run_stage fuzz stage_fuzz ;;
    *) echo "unknown stage: $stage (normal, sanitize, fuzz)" >&2; exit 2 ;;
  esac
done
