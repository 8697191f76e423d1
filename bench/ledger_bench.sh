#!/usr/bin/env bash
# Times the reports of a full-size company against ledger and hledger on the
# same transactions, and prints min/median/max of every figure side by side
# in one run, with the ratios the goals are stated in.
#
#   bench/ledger_bench.sh [--runs N] [--port-runs N] [--baseline OLD_VMA] [--work DIR]
#                         [--only PATTERN]
#
# The company (260 customers and suppliers, 260 items, 250 checks, a year of
# daily journals with 30 records a side a day) is built by company_gen with
# the program's own record writers, together with a plain-text journal of the
# same transactions for ledger and hledger (installed from Debian when
# missing). A second company adds three earlier years of journals, so that
# its directory holds about 3,000 files.
#
# Each VMA figure is one run of the real program on a pseudo-terminal
# (vma_drive): from the key that starts the report to the moment the program
# waits for the next key, or from its start to its first wait for a key
# (start-up), on a fresh copy of the company. With --baseline, the same runs
# are made with another VMA binary (an earlier build) in the same run, so
# that before and after stand side by side. --only keeps the figures whose
# names match the pattern (grep -E).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
port_runs=3
baseline=""
work=""
only=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --port-runs) port_runs=$2; shift 2 ;;
    --baseline) baseline=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --work) work=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    -h | --help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh" >/dev/null
vma=$root/build/VMA
gen=$root/build/bench/company_gen
drive=$root/build/bench/vma_drive

if ! command -v ledger >/dev/null || ! command -v hledger >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q ledger hledger >/dev/null
fi

if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/vma-ledger-bench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
year=2025
yy=${year:2:2}

# A company template: generated data, the shipped templates, a file port
# for LPT1, and the key files and state file of one first run.
make_company() {
  local dir=$1 extra=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  "$gen" "$dir" "$work/company.journal" --year "$year" --extra-years "$extra"
  cp "$root"/data/*.TEM "$dir/"
  echo "LPT1=printed.txt" >"$dir/LPT.CFG"
  : >"$dir/printed.txt"
  "$drive" --dir "$dir" "$vma" idle 'keys:\r' idle 'keys:\e' sleep:100 idle 'keys:y' exit >/dev/null
}
make_company "$work/company" 0
make_company "$work/company3000" 3
files750=$(find "$work/company" -maxdepth 1 -type f | wc -l)
files3000=$(find "$work/company3000" -maxdepth 1 -type f | wc -l)

# From the reports menu, and from the main screen.
quit='keys:\e sleep:100 idle keys:\e sleep:100 idle keys:y exit'
quit_main='keys:\e sleep:100 idle keys:y exit'
to_disk='keys:\x10\x10\x10\x10 idle'
menu='keys:\eOR idle'
# name | company | steps after the banner (the lap is the report)
scenarios=(
  "gl_year_disk|company|$to_disk $menu keys:k idle keys:${yy}\\r idle keys:0\\r idle mark keys:\\r idle lap:x $quit"
  "gl_q4_disk|company|$to_disk $menu keys:k idle keys:${yy}\\r idle keys:4\\r idle mark keys:\\r idle lap:x $quit"
  "gl_year_disk_3000|company3000|$to_disk $menu keys:k idle keys:${yy}\\r idle keys:0\\r idle mark keys:\\r idle lap:x $quit"
  "gl_q4_port|company|$menu keys:k idle keys:${yy}\\r idle keys:4\\r idle mark keys:\\r idle lap:x $quit"
  "gl_year_port|company|$menu keys:k idle keys:${yy}\\r idle keys:0\\r idle mark keys:\\r idle lap:x $quit"
  "profit_loss|company|$to_disk $menu mark keys:l idle lap:x $quit"
  "receipts_year|company|$to_disk $menu keys:q idle keys:${yy}\\r idle mark keys:0\\r idle lap:x $quit"
  "bill_run|company|$to_disk $menu keys:m idle keys:n idle mark keys:\\r idle lap:x keys:\\r idle $quit"
  # Esc in the middle of the bill run (the longest report), to the pause
  # question; a lone Esc is told from a key sequence after a short wait.
  "esc_pause|company|$to_disk $menu keys:m idle keys:n idle keys:\\r sleep:300 mark keys:\\e idle lap:x keys:n idle keys:\\r idle $quit"
)

wanted() { [ -z "$only" ] || grep -qE -- "$only" <<<"$1"; }

results=$work/results
: >"$results"

# One run of a binary in a fresh copy of a company; prints the lap. The
# copies stay until the end: removing thousands of files between runs would
# make the file system slow to create the next ones (it avoids inodes freed
# a minute ago), which no company directory sees.
run_once() {
  local binary=$1 company=$2 start=$3
  shift 3
  mkdir -p "$work/runs"
  local dir
  dir=$(mktemp -d "$work/runs/run.XXXXXX")
  cp -a "$work/$company/." "$dir/"
  cp "$binary" "$dir/VMA"
  [ "$start" = nokeys ] && rm -f "$dir"/*.KEY
  # shellcheck disable=SC2068
  "$drive" --timeout 600 --dir "$dir" "$dir/VMA" $@ | sed -n 's/^x=//p'
}

measure_vma() {
  local label=$1 binary=$2
  local s name company steps n
  for s in "${scenarios[@]}"; do
    IFS='|' read -r name company steps <<<"$s"
    wanted "$name" || continue
    n=$runs
    case $name in *port*) n=$port_runs ;; esac
    for _ in $(seq "$n"); do
      # shellcheck disable=SC2086
      echo "$label $name $(run_once "$binary" "$company" keys idle 'keys:\r' idle $steps)" >>"$results"
    done
  done
  for start in keys nokeys; do
    wanted "startup_$start" || continue
    for _ in $(seq "$runs"); do
      echo "$label startup_$start $(run_once "$binary" company "$start" idle lap:x 'keys:\r' idle $quit_main)" >>"$results"
    done
  done
}

now_ms() { echo $(($(date +%s%N) / 1000)); }
measure_tool() {
  local name=$1
  shift
  wanted "$name" || return 0
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(now_ms)
    "$@" >"$work/tool.out"
    t1=$(now_ms)
    echo "tool $name $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) / 1000 }')" >>"$results"
  done
}

[ -n "$baseline" ] && measure_vma before "$baseline"
measure_vma after "$vma"
rm -rf "$work/runs"
measure_tool ledger_reg ledger -f "$work/company.journal" reg
measure_tool hledger_reg hledger -f "$work/company.journal" reg
measure_tool ledger_bal ledger -f "$work/company.journal" bal
measure_tool hledger_bal hledger -f "$work/company.journal" bal

echo "Company: $files750 files ($files3000 in the 3,000-file company), $(grep -c '^20' "$work/company.journal") transactions; $runs runs a figure ($port_runs to a port)"
echo "Milliseconds, min / median / max"
awk -v have_before="${baseline:+1}" '
  function stats(key,   n, i, j, t, a) {
    n = split(vals[key], a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    med[key] = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    return sprintf("%9.1f %9.1f %9.1f", a[1], med[key], a[n])
  }
  { key = $1 " " $2; vals[key] = vals[key] " " $3; if (!($2 in seen)) { seen[$2] = 1; order[++count] = $2 } }
  END {
    printf "%-20s", "figure"
    if (have_before) printf " %29s", "before"
    printf " %29s", "after"
    if (have_before) printf " %9s", "speed-up"
    printf "\n"
    for (i = 1; i <= count; i++) {
      name = order[i]
      if (("tool " name) in vals) continue
      printf "%-20s", name
      if (have_before) printf " %29s", stats("before " name)
      printf " %29s", stats("after " name)
      if (have_before) printf " %8.1fx", med["before " name] / med["after " name]
      printf "\n"
    }
    for (i = 1; i <= count; i++) {
      name = order[i]
      if (!(("tool " name) in vals)) continue
      printf "%-20s", name
      if (have_before) printf " %29s", ""
      printf " %29s\n", stats("tool " name)
    }
    print ""
    print "Ratios of medians" (have_before ? " (before | after)" : "")
    n = split("before after", sides, " ")
    for (s = 1; s <= 2; s++) if (sides[s] == "after" || have_before) use[++u] = sides[s]
    split("ledger_reg/gl_year_disk hledger_reg/gl_year_disk ledger_bal/profit_loss hledger_bal/profit_loss gl_q4_port/gl_q4_disk gl_year_port/gl_year_disk gl_year_disk_3000/gl_year_disk startup_nokeys/startup_keys", pairs, " ")
    for (p = 1; p in pairs; p++) {
      split(pairs[p], ab, "/")
      line = sprintf("  %-38s", ab[1] " / " ab[2])
      for (k = 1; k <= u; k++) {
        num = (("tool " ab[1]) in med) ? med["tool " ab[1]] : med[use[k] " " ab[1]]
        den = med[use[k] " " ab[2]]
        line = line sprintf(" %10.2f", den > 0 ? num / den : 0)
      }
      print line
    }
  }' "$results"
