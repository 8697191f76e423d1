#!/usr/bin/env bash
# Runs the test command several times in a row (5 unless given) while a clean
# build of the tree runs beside it on every core, over and over: a loaded
# machine must make the tests slower, never red. Stages may follow the count:
#   ./scripts/test-loaded.sh 5 normal sanitize
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
shift || true
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(normal sanitize)

load=$(mktemp -d /tmp/vma-load.XXXXXX)
# The load runs in a process group of its own, ended as one at exit.
setsid bash -c '
  while :; do
    rm -rf "$1/build"
    cmake -S "$2" -B "$1/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
      cmake --build "$1/build" -j"$(nproc)" >/dev/null 2>&1
  done' load "$load" "$root" &
loader=$!
stop_load() {
  kill -- "-$loader" 2>/dev/null || true
  wait "$loader" 2>/dev/null || true
  rm -rf "$load"
}
trap stop_load EXIT

# The runs start once the build compiles.
until find "$load/build" -name '*.o' 2>/dev/null | grep -q .; do sleep 1; done

results=()
failed=0
for i in $(seq "$runs"); do
  start=$SECONDS
  echo "=== run $i of $runs, beside a build on $(nproc) cores (load $(cut -d' ' -f1 /proc/loadavg))"
  status=passed
  "$root/scripts/test.sh" "${stages[@]}" || { status=FAILED; failed=1; }
  results+=("run $i: $status in $((SECONDS - start)) s, load average at its end $(cut -d' ' -f1 /proc/loadavg)")
done
echo "=== runs beside a parallel build"
printf '  %s\n' "${results[@]}"
exit $failed
