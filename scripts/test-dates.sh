#!/usr/bin/env bash
# Runs the whole suite (units and e2e scripts, the normal build) with the
# machine's clock moved by faketime to dates that catch a test relying on
# today: the 24th of a month, the 31st of December just before the year
# turns (it turns during the run), and the 1st of March of a leap year.
# Other dates may be given, as faketime takes them:
#   ./scripts/test-dates.sh "2028-02-29 23:59:55" "2027-06-30 12:00:00"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dates=("$@")
[ ${#dates[@]} -gt 0 ] || dates=("2026-11-24 10:00:00" "2026-12-31 23:59:58" "2028-03-01 09:00:00")
results=()
report() {
  echo "=== suite by date"
  printf '  %s\n' "${results[@]}"
}
trap report EXIT
for date in "${dates[@]}"; do
  echo "=== suite on $date"
  if VMA_TEST_DATE="$date" "$root/scripts/test.sh" normal; then
    results+=("$date: passed")
  else
    results+=("$date: FAILED")
    exit 1
  fi
done
