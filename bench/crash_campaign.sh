#!/usr/bin/env bash
# The crash campaign: the real VMA, on a pseudo-terminal of its own, killed
# with SIGKILL at random moments of key scripts that make every kind of
# change of a full-size company, then checked and started again.
#
#   bench/crash_campaign.sh [--kills-per-kind N] [--seed S] [--kinds "a b"] [--work DIR] [--keep]
#
# The company (260 customers and suppliers, 260 items, 250 checks, a year of
# daily journals with their totals) comes from company_gen; the shipped
# templates are copied in, LPT1 prints to a file, and one first run of VMA
# builds the key files and VMA.ENV. Each kill starts from a fresh copy of it.
#
# The reversals take back what their script has just posted: payments (R on
# the account panel), invoices (R on the invoice panel, which offers the last
# one logged), supplier payments by the void of their checks (F5, Void, Y),
# and checks to anyone's spending on a category by the void of the check.
#
# A kill: vma_drive types the kind's keys and kills the program at a moment
# drawn at random between the first key and the end of the script (as long
# as a run of the script takes, measured once per kind). Then:
#   1. crash_check on a copy of what the kill left: the start-up's own
#      recovery, then the files checked before anything is loaded (see
#      bench/crash_check.cpp for what agrees with what);
#   2. VMA started again on the files the kill left (its own start-up
#      recovery), then quit; it must end normally;
#   3. crash_check again on what that start left, where an intent log or a
#      temporary file is a disagreement too.
# An outcome is inconsistent when a check disagrees or the start fails. The
# table gives kills, the kills that left a change in the log for the start
# to finish, and the inconsistent outcomes, by kind.
#
# The kind "restore" kills velmor restore instead, at a moment drawn in a
# whole restore's time, of the company's own VMA and the day's backup after
# a day of invoices and a bill run and a change of setup's settings. Then:
#   1. when its mark is left, VMA started: it finishes what is left, or,
#      while the settings block is still to go back, does not start (exit 3)
#      and velmor restore is run again to finish it (its column "left in
#      the log" counts the kills that left the mark);
#   2. the company's files and VMA are then those of the backup (VMA.ENV
#      aside, which a start of VMA writes), unless the kill came before the
#      mark and they are as they were;
#   3. crash_check on a copy of the result, the backup as its baseline;
#   4. the restore's undo puts back every file, archive copy and the VMA
#      as they were before it, byte for byte.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/company.sh"
per_kind=30
timeout=${CAMPAIGN_TIMEOUT:-600}
seed=$RANDOM
kinds_wanted=""
work=""
keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --kills-per-kind) per_kind=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --kinds) kinds_wanted=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,24p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh" >/dev/null
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/vma-crash-campaign.XXXXXX)
  [ -z "$keep" ] && trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/bin"
# The binaries of this build, copied: a build made meanwhile changes nothing.
cp "$root"/build/{VMA,setup,velmor} "$root"/build/bench/{company_gen,vma_drive,crash_check} "$work/bin/"
vma=$work/bin/VMA
gen=$work/bin/company_gen
drive=$work/bin/vma_drive
check=$work/bin/crash_check
RANDOM=$seed

# Keys of the pseudo-terminal (xterm).
F2='\eOQ' F3='\eOR' F4='\eOS' F5='\e[15~' F6='\e[17~' F7='\e[18~' F8='\e[19~' F9='\e[20~' F10='\e[21~'
LEFT='\e[D' RIGHT='\e[C' DOWN='\e[B'
ESC="keys:\\e sleep:100 idle"
quit="keys:\\e sleep:100 idle keys:y exit"

# The lists are full (260 is as many as they hold): account 5 is paid up
# (company_gen gives it 61.70 + 28.85), deleted, and an account inserted in
# its place and renamed.
accounts="keys:p idle keys:5\\r idle keys:90.55 idle keys:$F3 idle keys:d idle keys:y idle"
accounts="$accounts keys:i idle keys:Campaign\\x20Account idle keys:$F3 idle"
accounts="$accounts keys:e idle keys:\\x19 idle keys:Zz\\x20Renamed\\x20Account idle keys:$F3 idle"
# An item's stock set to 0, the item deleted, another inserted and renamed,
# and a stock level set.
items="keys:a idle keys:IT00000038\\r idle keys:0\\r idle keys:d idle keys:y idle"
items="$items keys:i idle keys:CAMP02 idle keys:$F3 idle keys:e idle keys:\\x19 idle keys:ZZCAMP idle keys:$F3 idle"
items="$items keys:a idle keys:IT00000076\\r idle keys:77\\r idle"
# The line of a document: the item under the inventory cursor, two of it.
line="keys:$RIGHT idle keys:$DOWN idle keys:$LEFT idle keys:i idle keys:\\x19 idle keys:2\\r idle"
line="$line keys:r\\r idle keys:y idle keys:\\r idle"
# The account under the account panel's cursor: the first one.
first_account="keys:$LEFT idle keys:$DOWN idle keys:$RIGHT idle"
repeat() {
  local n=$1 steps=$2 out=""
  for _ in $(seq "$n"); do out="$out $steps"; done
  echo "$out"
}

# name | steps from the main screen (invoice panel), back on it at the end
kinds=(
  "customers|keys:$LEFT idle $accounts"
  "suppliers|keys:$F2 idle keys:$LEFT idle $accounts"
  "items|keys:$RIGHT idle $items"
  "customer_payments|keys:$LEFT idle $(repeat 5 "keys:p idle keys:5\\r idle keys:12.34 idle keys:$F3 idle")"
  "supplier_payments|keys:$F2 idle keys:$LEFT idle $(repeat 5 "keys:p idle keys:7\\r idle keys:50 idle keys:$F3 idle")"
  "check_register|keys:$F5 idle keys:$F3 idle keys:75 idle keys:$F3 idle keys:$F4 idle keys:20 idle keys:$F3 idle keys:$F5 idle keys:33 idle keys:$F3 idle keys:$F7 idle keys:\\e[A idle keys:$F7 idle keys:$F2 idle keys:$F3 idle $ESC"
  "checks_to_anyone|keys:$F5 idle $(repeat 2 "keys:$F10 idle keys:Harbor\\x20Realty\\r\\r\\r idle keys:1200\\r\\r idle keys:Rent\\r idle keys:7 idle keys:$F3 idle keys:$F10 idle keys:Payroll\\r\\r\\r idle keys:310.25\\r\\r idle keys:$F3 idle") $ESC"
  "invoices|$line $first_account $(repeat 5 "keys:$F6 idle keys:b idle keys:\\r idle keys:\\r idle keys:n idle")"
  "payables_and_orders|keys:$F2 idle $line $first_account $(repeat 3 "keys:$F6 idle keys:a idle keys:\\r idle keys:\\r idle keys:n idle") $(repeat 2 "keys:$F6 idle keys:p idle keys:\\r idle keys:\\r idle keys:n idle")"
  "bill_run|keys:$F3 idle keys:m idle keys:n idle keys:\\r idle $ESC"
  "aging_year_end|keys:$F3 idle keys:a idle keys:\\r idle keys:y idle $ESC"
  "sales_year_close|keys:$F3 idle keys:i idle keys:\\r idle keys:y idle $ESC"
  "payment_reversals|keys:$LEFT idle $(repeat 3 "keys:p idle keys:5\\r idle keys:12.34 idle keys:$F3 idle keys:r idle keys:\\r idle keys:y idle") keys:$F2 idle $(repeat 2 "keys:p idle keys:7\\r idle keys:50 idle keys:$F3 idle keys:r idle keys:\\r idle keys:y idle") keys:$F2 idle"
  "document_reversals|$line $first_account $(repeat 3 "keys:$F6 idle keys:b idle keys:\\r idle keys:\\r idle keys:n idle keys:r idle keys:\\r idle keys:y idle")"
  "void_check_to_anyone|keys:$F5 idle keys:$F10 idle keys:Harbor\\x20Realty\\r\\r\\r idle keys:1200\\r idle keys:\\x19 idle keys:8801\\r idle keys:Rent\\r idle keys:7 idle keys:$F3 idle keys:$F5 idle keys:1200 idle keys:\\r idle keys:8801 idle keys:$F3 idle keys:y idle keys:$F10 idle keys:Harbor\\x20Realty\\r\\r\\r idle keys:1200\\r idle keys:\\x19 idle keys:8802\\r idle keys:Rent\\r idle keys:7 idle keys:$F3 idle keys:$F5 idle keys:1200 idle keys:\\r idle keys:8802 idle keys:$F3 idle keys:y idle $ESC"
  "void_with_reversal|keys:$F2 idle keys:$LEFT idle $(repeat 3 "keys:p idle keys:7\\r idle keys:50 idle keys:\\r idle keys:7777 idle keys:$F3 idle keys:$F5 idle keys:$F5 idle keys:50 idle keys:\\r idle keys:7777 idle keys:$F3 idle keys:y idle $ESC")"
  # The bank's statement of the register's last entries: the matches marked
  # in one posting; a statement of two bank charges, each entered; the
  # receipts of the year deposited, twice (cash and checks, then a card).
  "import_marking|keys:$F5 idle keys:$F8 idle keys:STMT.CSV idle keys:\\r idle keys:$F3 idle keys:y idle $ESC $ESC"
  "bank_line_entered|keys:$F5 idle keys:$F8 idle keys:CHARGES.CSV idle keys:\\r idle keys:\\r idle keys:\\r idle $ESC $ESC"
  "deposit_from_receipts|keys:$F5 idle keys:$F9 idle keys:\\r idle keys:y idle keys:\\r idle keys:y idle $ESC $ESC"
)

echo "Building the company in $work (seed $seed)"
company=$work/company
make_company "$gen" "$drive" "$vma" "$company" "$work/company.journal"
# The bank's statements: the register's last 40 entries as the bank shows
# them, with two charges of its own, and the two charges alone.
PYTHONPATH="$root/tools" python3 - "$company" <<'PY'
import struct, sys
from real48 import real48
data = open(sys.argv[1] + "/CHECKS.VMA", "rb").read()
lines = []
for at in range(max(len(data) - 40 * 64, 0), len(data), 64):
    r = data[at:at + 64]
    text = r[1:49].decode("latin-1")
    number, date = text[0:4].strip(), text[5:10]
    cents = round(real48(r[51:57]) * 100)
    lines.append("2025-%s-%s,%s,%.2f,%s" % (date[0:2], date[3:5], "CHECK " + number if number else "DEPOSIT", cents / 100, number))
charges = ["2025-12-31,SERVICE CHARGE,-12.00,", "2025-12-31,WIRE FEE,-15.00,"]
heading = "Date,Description,Amount,Check Number\n"
open(sys.argv[1] + "/STMT.CSV", "w").write(heading + "\n".join(lines + charges) + "\n")
open(sys.argv[1] + "/CHARGES.CSV", "w").write(heading + "\n".join(charges) + "\n")
PY

run=$work/run
fresh() {
  rm -rf "$run"
  cp -a "$company" "$run"
}

results=$work/results
: >"$results"
for k in "${kinds[@]}"; do
  IFS='|' read -r name steps <<<"$k"
  if [ -n "$kinds_wanted" ] && [[ " $kinds_wanted " != *" $name "* ]]; then continue; fi
  # One whole run, timed, and checked: the script must change the company
  # and leave it consistent.
  fresh
  # shellcheck disable=SC2086
  took=$("$drive" --timeout "$timeout" --dir "$run" "$vma" idle 'keys:\r' idle mark $steps lap:x $quit | sed -n 's/^x=//p')
  if ! out=$("$check" "$company" "$run"); then
    echo "$name: the whole run is inconsistent:" >&2
    echo "$out" >&2
    exit 1
  fi
  span=${took%.*}
  [ "$span" -lt 1 ] && span=1
  # What the script writes, archive and statement copies counted.
  changed=$(cd "$run" && for f in *; do
    if [ -f "$f" ] && ! cmp -s "$f" "$company/$f" 2>/dev/null; then echo "$f"; fi
  done | grep -v -e '^printed.txt$' -e '^VMA.ENV$' |
    awk '/^[0-9]+\.(INV|PAY|PO|STM)$/ { sub(/^[0-9]+/, "*"); copies[$0]++; next } { printf "%s ", $0 }
         END { for (c in copies) printf "%d %s ", copies[c], c }')
  echo "  $name: a whole run takes ${took} ms and writes $changed"
  i=0
  while [ "$i" -lt "$per_kind" ]; do
    fresh
    at=$(((RANDOM * 32768 + RANDOM) % span))
    # shellcheck disable=SC2086
    killed=$("$drive" --timeout "$timeout" --dir "$run" "$vma" idle 'keys:\r' idle kill:$at $steps $quit || true)
    # A run that ended before its moment came is no kill: drawn again.
    grep -q '^killed=' <<<"$killed" || continue
    i=$((i + 1))
    outcome=consistent
    rm -rf "$run.killed"
    cp -a "$run" "$run.killed"
    first=$("$check" "$company" "$run.killed") || outcome=inconsistent
    applied=$(sed -n 's/^consistent applied=\([0-9]*\).*/\1/p;s/^INCONSISTENT applied=\([0-9]*\).*/\1/p' <<<"$first")
    if ! "$drive" --timeout "$timeout" --dir "$run" "$vma" idle 'keys:\r' idle 'keys:\e' sleep:100 idle 'keys:y' exit >/dev/null; then
      outcome=inconsistent
      first="$first
  the program did not start and end again"
    fi
    second=$("$check" --started "$company" "$run") || outcome=inconsistent
    echo "$name $at ${applied:-0} $outcome" >>"$results"
    if [ "$outcome" != consistent ]; then
      echo "  $name, killed at $at ms: INCONSISTENT" >&2
      echo "$first" | sed 's/^/    /' >&2
      echo "$second" | sed 's/^/    after the start: /' >&2
      [ -n "$keep" ] && cp -a "$run.killed" "$work/inconsistent-$name-$i"
    fi
  done
done

# --- the restore ---

steps_of() {
  local k
  for k in "${kinds[@]}"; do [ "${k%%|*}" = "$1" ] && echo "${k#*|}"; done
}

# The company's files and its VMA, by content; "all" counts VMA.ENV too.
company_sums() {
  (cd "$1" && find . -maxdepth 1 -type f \( -name '*.VMA' -o -name '*.KEY' -o -name '*.TEM' -o -name '*.STM' \
    -o -name '*.INV' -o -name '*.PAY' -o -name '*.PO' -o -name LPT.CFG -o -name VMA.ENV -o -name VMA \) |
    { if [ "${2:-}" = all ]; then cat; else grep -v '^./VMA.ENV$'; fi; } | sort | xargs md5sum)
}

restore_kill() {
  local at=$1 outcome=consistent left=0 why="" code=0
  fresh_restore
  (cd "$run" && exec "$work/bin/velmor" restore "$day" >/dev/null 2>&1) &
  local pid=$!
  sleep "$(awk -v ms="$at" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -e "$run/BACKUP/RESTORE.RUN" ]; then
    left=1
    "$drive" --timeout "$timeout" --dir "$run" "$run/VMA" idle 'keys:\r' idle 'keys:\e' sleep:100 idle 'keys:y' exit \
      >/dev/null 2>&1 || code=$?
    if [ "$code" = 3 ]; then
      (cd "$run" && "$work/bin/velmor" restore "$day" >/dev/null 2>&1) || why="velmor restore did not finish it"
    elif [ "$code" != 0 ]; then
      why="VMA ended with $code on the mark"
    fi
  fi
  if [ -z "$why" ] && [ "$(company_sums "$run")" != "$restored" ]; then
    if [ "$left" = 1 ] || [ "$(company_sums "$run" all)" != "$before" ]; then why="the files are neither the backup's nor as before"; fi
  fi
  [ -e "$run/BACKUP/RESTORE.RUN" ] && why="the mark is left"
  if [ -z "$why" ]; then
    rm -rf "$run.checked"
    cp -a "$run" "$run.checked"
    "$check" --started "$run/BACKUP/$day" "$run.checked" >"$work/restore-check" || why="crash_check: $(head -4 "$work/restore-check")"
  fi
  if [ -z "$why" ] && [ -d "$run/BACKUP/$day.1" ]; then
    (cd "$run" && "$work/bin/velmor" restore "$day.1" >/dev/null 2>&1) || why="the undo failed"
    [ -z "$why" ] && [ "$(company_sums "$run" all)" != "$before" ] && why="the undo did not put back every file"
  fi
  [ -n "$why" ] && outcome=inconsistent
  echo "restore $at $left $outcome $code" >>"$results"
  if [ "$outcome" != consistent ]; then
    echo "  restore, killed at $at ms: INCONSISTENT: $why" >&2
    [ -n "$keep" ] && cp -a "$run" "$work/inconsistent-restore-$at"
  fi
}

fresh_restore() {
  rm -rf "$run"
  cp -a "$restore_base" "$run"
}

if [ -z "$kinds_wanted" ] || [[ " $kinds_wanted " == *" restore "* ]]; then
  # The company with its own VMA and the day's backup (settings block
  # included), then a day of invoices and a bill run, and the owner's name
  # changed in setup.
  restore_base=$work/restore-base
  rm -rf "$restore_base"
  cp -a "$company" "$restore_base"
  rm -rf "$restore_base/BACKUP"
  cp "$vma" "$restore_base/VMA"
  # shellcheck disable=SC2046
  "$drive" --timeout "$timeout" --dir "$restore_base" "$restore_base/VMA" idle 'keys:\r' idle \
    $(steps_of invoices) $(steps_of bill_run) $quit >/dev/null
  "$drive" --timeout "$timeout" --dir "$restore_base" "$work/bin/setup" idle keys:o idle 'keys:\x19' idle \
    'keys:Campaign\x20Owner' idle "keys:$F3" idle keys:q exit >/dev/null
  day=$(ls "$restore_base/BACKUP" | grep -E '^[0-9]{8}$' | head -1)
  before=$(company_sums "$restore_base" all)
  # One whole restore, timed, and what it leaves.
  fresh_restore
  start_ns=$(date +%s%N)
  (cd "$run" && "$work/bin/velmor" restore "$day" >/dev/null)
  took=$((($(date +%s%N) - start_ns) / 1000000))
  restored=$(company_sums "$run")
  [ "$restored" != "$(company_sums "$restore_base")" ] || { echo "restore: the restore changed nothing" >&2; exit 1; }
  echo "  restore: a whole restore of $day takes ${took} ms"
  span=$((took > 1 ? took : 1))
  for _ in $(seq "$per_kind"); do restore_kill $(((RANDOM * 32768 + RANDOM) % span)); done
  awk '$1 == "restore" && $3 > 0 { if ($5 == 3) block++; else vma++ }
    END { printf "  restore: of the kills that left its mark, VMA finished %d; %d waited for velmor restore (the settings block still to go back)\n", vma, block }' "$results"
fi

echo
printf '%-22s %7s %16s %14s\n' kind kills "left in the log" inconsistent
awk '{ kills[$1]++; if ($3 > 0) logged[$1]++; if ($4 != "consistent") bad[$1]++; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
  END {
    for (i = 1; i <= n; i++) {
      k = order[i]; printf "%-22s %7d %16d %14d\n", k, kills[k], logged[k], bad[k]
      tk += kills[k]; tl += logged[k]; tb += bad[k]
    }
    printf "%-22s %7d %16d %14d\n", "all", tk, tl, tb
  }' "$results"
