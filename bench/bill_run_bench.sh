#!/usr/bin/env bash
# Times the monthly bill run over 260 customers with this build of VMA and
# with an earlier one, side by side in one run, and prints the ratio of the
# medians (after / before).
#
#   bench/bill_run_bench.sh [--runs N] [--baseline OLD_VMA | --baseline-commit REV] [--work DIR]
#
# The earlier VMA is a binary given, or built from a commit (by default the
# one before the postings became changes of the disk) in a worktree of its
# own under the work directory. The company comes from company_gen (260
# customers and suppliers, 260 items, 250 checks, a year of journals), with
# the shipped templates, LPT1 printing to a file and disk archiving on, so
# that every bill also writes its statement copy. A figure is one run of the
# real program on a pseudo-terminal (vma_drive), on a fresh copy of the
# company: from the Enter that starts the run to the moment the program
# waits for the next key (its files made durable included). The runs of the
# two binaries take turns, so that the machine's load falls on both alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/company.sh"
runs=5
baseline=""
baseline_commit=f9fceb3
work=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --baseline) baseline=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --baseline-commit) baseline_commit=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h | --help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh" >/dev/null
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/vma-bill-bench.XXXXXX)
  trap 'git -C "$root" worktree remove --force "$work/before-tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
fi
mkdir -p "$work"
vma=$root/build/VMA
gen=$root/build/bench/company_gen
drive=$root/build/bench/vma_drive

if [ -z "$baseline" ]; then
  tree=$work/before-tree
  if [ ! -d "$tree" ]; then
    git -C "$root" worktree add --detach "$tree" "$baseline_commit" >/dev/null 2>&1
  fi
  cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$tree/build" --target VMA -j"$(nproc)" >/dev/null
  baseline=$tree/build/VMA
fi

company=$work/company
make_company "$gen" "$drive" "$vma" "$company" "$work/company.journal"
customers=$(($(stat -c %s "$company/CUSTOMER.VMA") / 450 - 1))

# F3, M, Single Bill N, all groups: the lap is the run.
steps=(idle 'keys:\r' idle 'keys:\eOR' idle keys:m idle keys:n idle mark 'keys:\r' idle lap:x
  'keys:\e' sleep:100 idle 'keys:\e' sleep:100 idle keys:y exit)
results=$work/results
: >"$results"
run_once() {
  local label=$1 binary=$2 dir=$work/run
  rm -rf "$dir"
  cp -a "$company" "$dir"
  echo "$label $("$drive" --timeout 600 --dir "$dir" "$binary" "${steps[@]}" | sed -n 's/^x=//p')" >>"$results"
  local bills
  bills=$(find "$dir" -maxdepth 1 -name '*.STM' | wc -l)
  [ "$bills" -gt 0 ] || { echo "the $label run made no statement copies" >&2; exit 1; }
}
for _ in $(seq "$runs"); do
  run_once before "$baseline"
  run_once after "$vma"
done

echo "Monthly bill run over $customers customers, printed to a file port with statement copies; $runs runs each"
echo "Milliseconds, min / median / max"
awk '
  function stats(key,   n, i, j, t, a) {
    n = split(vals[key], a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    med[key] = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    return sprintf("%9.1f %9.1f %9.1f", a[1], med[key], a[n])
  }
  { vals[$1] = vals[$1] " " $2 }
  END {
    printf "  %-8s %s\n", "before", stats("before")
    printf "  %-8s %s\n", "after", stats("after")
    printf "Ratio of medians, after / before: %.2f\n", med["after"] / med["before"]
  }' "$results"
