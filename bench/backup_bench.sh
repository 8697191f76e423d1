#!/usr/bin/env bash
# The cost of the day's backup on a full-size company: the time it takes at
# VMA's start-up, day after day, and what the BACKUP folder grows by.
#
#   bench/backup_bench.sh [--days N] [--dir DIR]
#
# Builds, makes the company in a fresh directory (by default below /tmp, on
# whatever disk holds it; --dir names another place, which must not exist or
# be empty) and prints one line a day: the backup's time, the time of a
# second start that day (no backup), the files and bytes the backup holds,
# the bytes it wrote itself (the rest are second names of the previous
# backup's copies), and the disk space BACKUP takes. Every file is synced as
# VMA syncs it, so the times include the disk's own. The machine's page
# cache is left alone: the company's files are read warm, as after a day's
# work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
days=15
dir=""
while [ $# -gt 0 ]; do
  case $1 in
    --days) days=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) echo "usage: bench/backup_bench.sh [--days N] [--dir DIR]" >&2; exit 2 ;;
  esac
done
"$root/scripts/build.sh" >/dev/null
if [ -z "$dir" ]; then
  dir=$(mktemp -d /tmp/velmor-backup-bench.XXXXXX)
  trap 'rm -rf "$dir"' EXIT
fi
echo "full-size company in $dir ($(df -T "$(dirname "$dir")" | awk 'NR==2 {print $2}'))"
"$root/build/backup_bench" "$dir" "$root/build/VMA" "$root/data" --days "$days"
