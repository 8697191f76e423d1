#!/usr/bin/env bash
# Builds everything and runs every test, in stages, each timed:
#   normal    the build in build/ (scripts/build.sh) and all of ctest
#   sanitize  everything built again in build-san/ with clang,
#             -fsanitize=address,undefined and every report fatal, and all
#             of ctest (units and e2e scripts) against those binaries
# With no arguments every stage runs; name stages to run only those:
#   ./scripts/test.sh sanitize
# VMA_TEST_DATE="2028-02-29 23:59:50" runs the normal stage's tests (not
# the build) with the machine's clock moved there by faketime;
# scripts/test-dates.sh does so for the dates that matter. (A sanitized
# program hangs at its start under faketime's library.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(normal sanitize)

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
    clock=(faketime "$VMA_TEST_DATE")
    echo "clock moved by faketime to: $("${clock[@]}" date '+%a %Y-%m-%d %H:%M:%S')"
  fi
  (cd "$1" && "${clock[@]}" ctest --output-on-failure -j"$jobs")
}

stage_normal() {
  "$root/scripts/build.sh"
  run_ctest "$root/build"
}

# The sanitizers write their reports to files under build-san/sanitizer-logs
# (an e2e script's terminal would swallow them otherwise); any file there
# fails the stage, whatever the tests said.
stage_sanitize() {
  local build="$root/build-san" logs="$root/build-san/sanitizer-logs" status=0
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVMA_SANITIZE=ON >/dev/null
  cmake --build "$build" -j"$jobs"
  rm -rf "$logs"
  mkdir -p "$logs"
  ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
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

for stage in "${stages[@]}"; do
  case $stage in
    normal) run_stage normal stage_normal ;;
    sanitize) run_stage sanitize stage_sanitize ;;
    *) echo "unknown stage: $stage (normal, sanitize)" >&2; exit 2 ;;
  esac
done
