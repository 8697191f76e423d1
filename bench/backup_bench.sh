#!/usr/bin/env bash
# The cost of the day's backup on a full-size company: its time at VMA's
# start-up and what the BACKUP folder grows by each day.
#
#   bench/backup_bench.sh [--days N] [--runs N] [--work DIR]
#
# The company (260 customers and suppliers, 260 items, 250 checks, a year of
# daily journals with 30 records a side a day, last year's, with their
# totals) is built by company_gen, started once by VMA and its backup
# removed. Then:
#  1. backup_bench walks the N days (15) before today: each day's backup
#     timed in-process as VMA makes it (and the check of a second start),
#     then a day's work on the files (both journals of the day, totals, 30
#     accounts a side and 30 items changed, a check); one line a day with the
#     files and bytes the backup holds, the bytes it wrote (the rest are
#     second names of the previous backup's copies) and BACKUP's disk use.
#  2. The real VMA, on a pseudo-terminal (vma_drive), on fresh copies of
#     that company, --runs times (5): its start-up to the banner's wait for a
#     key when it makes today's backup, and its second start today, which
#     makes none; min/median/max side by side, the difference being the
#     backup's time at start-up.
# Files are synced as VMA syncs them, so the times include the disk's own;
# the page cache is left alone (the files are warm, as after a day's work).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
days=15
runs=5
work=""
while [ $# -gt 0 ]; do
  case $1 in
    --days) days=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h | --help) sed -n '2,24p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh" >/dev/null
vma=$root/build/VMA
gen=$root/build/bench/company_gen
drive=$root/build/bench/vma_drive
walk=$root/build/bench/backup_bench
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/velmor-backup-bench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
company=$work/company
rm -rf "$company"
mkdir -p "$company"
"$gen" "$company" "$work/company.journal" --year $(($(date +%Y) - 1))
cp "$root"/data/*.TEM "$company/"
cp "$vma" "$company/VMA"
quit='keys:\e sleep:100 idle keys:y exit'
"$drive" --dir "$company" "$company/VMA" idle 'keys:\r' idle $quit >/dev/null
rm -rf "$company/BACKUP"
echo "company in $work ($(df -T "$work" | awk 'NR==2 {print $2}')):" \
  "$(find "$company" -maxdepth 1 -type f ! -name VMA | wc -l) files," \
  "$(du -sk --exclude=VMA "$company" | cut -f1) KB without VMA"
echo
echo "1. the day's backup, day after day"
"$walk" "$company" "$(date -d "-$days days" +%F)" "$days"

echo
echo "2. VMA's start-up to the banner, ms ($runs runs on fresh copies)"
first=()
second=()
for _ in $(seq "$runs"); do
  rm -rf "$work/run"
  cp -a "$company" "$work/run"
  # shellcheck disable=SC2086
  first+=("$("$drive" --timeout 600 --dir "$work/run" "$work/run/VMA" idle lap:x 'keys:\r' idle $quit | sed -n 's/^x=//p')")
  [ -d "$work/run/BACKUP/$(date +%Y%m%d)" ] || { echo "no backup of today was made" >&2; exit 1; }
  # shellcheck disable=SC2086
  second+=("$("$drive" --timeout 600 --dir "$work/run" "$work/run/VMA" idle lap:x 'keys:\r' idle $quit | sed -n 's/^x=//p')")
done
today=$work/run/BACKUP/$(date +%Y%m%d)
wrote=$(awk '$1 == "FILE" && $5 == "NEW" {s += $3} END {printf "%.0f", s / 1024}' "$today/BACKUP.LST")
grew=$(($(du -sk "$work/run/BACKUP" | cut -f1) - $(du -sk "$company/BACKUP" | cut -f1)))
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "%8.1f %8.1f %8.1f", v[1], v[int((NR+1)/2)], v[NR]}'; }
printf '%-34s %8s %8s %8s\n' "" min median max
printf '%-34s %s\n' "first start today (the backup)" "$(stats "${first[@]}")"
printf '%-34s %s\n' "second start today (no backup)" "$(stats "${second[@]}")"
echo "today's backup wrote $wrote KB of its own; with the oldest of 15 days removed, BACKUP grew by $grew KB (du)"
