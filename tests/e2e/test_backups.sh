#!/usr/bin/env bash
# The real VMA and velmor on a company directory: the second start (the
# first that finds books) makes the day's backup, velmor backups lists it,
# velmor restore refuses while VMA runs and puts the day back after a new
# customer once it has ended, and restoring the backup of the files as they
# were before undoes it. FIFOs under BACKUP (the setting, a day's list, the
# restore's mark) hold up neither velmor backups nor VMA, which will not act
# on a mark it cannot read and says what to do; a name with control bytes is
# printed escaped. Nothing here depends on which day it is: the backup is
# found by listing BACKUP.
# Run as: bash test_backups.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
velmor=$(dirname "$vma")/velmor
source "$(dirname "$0")/lib.sh"
e2e_init

# The company keeps its own VMA, whose settings block is backed up too.
cp "$vma" "$E2E_DIR/VMA"
quit() {
  send_keys Escape
  wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
  send_keys y
  wait_for_exit 10 || fail "program did not end"
}

start_main_screen "$E2E_DIR/VMA"
quit
[ -e "$E2E_DIR/BACKUP" ] && fail "a backup of a directory with no books yet"
start_main_screen "$E2E_DIR/VMA"
quit
day=$(ls "$E2E_DIR/BACKUP" | grep -E '^[0-9]{8}$' | head -1)
[ -n "$day" ] || fail "no backup of the day: $(ls "$E2E_DIR/BACKUP")"
for f in BACKUP.LST CUSTOMER.VMA SUPPLIER.VMA INVENTRY.VMA VMA.ENV SETTINGS.BLK; do
  [ -f "$E2E_DIR/BACKUP/$day/$f" ] || fail "the backup lacks $f"
done
[ "$(stat -c %s "$E2E_DIR/BACKUP/$day/SETTINGS.BLK")" = 310 ] || fail "the settings block is not 310 bytes"

list=$(cd "$E2E_DIR" && "$velmor" backups) || fail "velmor backups: $list"
grep -qE "^  $day +[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} +[0-9,]+ KB +[0-9,]+ KB  start of the day$" <<<"$list" ||
  fail "velmor backups does not list $day: $list"

# A customer added after the backup; while VMA runs the restore refuses,
# after it the restore takes the customer away again.
start_main_screen "$E2E_DIR/VMA"
send_keys Left i
wait_for_text "Customer #00001" 5 || fail "no account window"
type_text "carter"; send_keys F3
wait_for_text "carter" 5 || fail "customer not listed"
before=$(ls "$E2E_DIR/BACKUP")
out=$(cd "$E2E_DIR" && "$velmor" restore "$day" 2>&1) && fail "a restore while VMA runs: $out"
grep -q "VMA or setup is running in this directory" <<<"$out" || fail "no reason given: $out"
[ "$(ls "$E2E_DIR/BACKUP")" = "$before" ] || fail "the refused restore made a backup"
quit
cp "$E2E_DIR/CUSTOMER.VMA" "$E2E_DIR/with-carter"
out=$(cd "$E2E_DIR" && "$velmor" restore "$day" 2>&1) || fail "velmor restore $day: $out"
cmp -s "$E2E_DIR/CUSTOMER.VMA" "$E2E_DIR/BACKUP/$day/CUSTOMER.VMA" || fail "the accounts were not put back"
undo=$(sed -n 's/.*to undo this restore: velmor restore \([0-9.]*\)$/\1/p' <<<"$out")
[ -n "$undo" ] || fail "the restore does not say how to undo it: $out"
out=$(cd "$E2E_DIR" && "$velmor" restore "$undo" 2>&1) || fail "velmor restore $undo: $out"
cmp -s "$E2E_DIR/CUSTOMER.VMA" "$E2E_DIR/with-carter" || fail "the undo did not bring the customer back"

start_main_screen "$E2E_DIR/VMA"
wait_for_text "carter" 5 || fail "VMA does not show the customer after the undo"
quit

rm "$E2E_DIR/BACKUP/BACKUP.CFG" "$E2E_DIR/BACKUP/$day/BACKUP.LST"
mkfifo "$E2E_DIR/BACKUP/BACKUP.CFG" "$E2E_DIR/BACKUP/$day/BACKUP.LST" "$E2E_DIR/BACKUP/RESTORE.RUN"
list=$(cd "$E2E_DIR" && timeout 60 "$velmor" backups 2>&1) || fail "velmor backups with FIFOs: $list"
grep -qE "^  $day +not a whole backup: its list of contents cannot be read" <<<"$list" ||
  fail "the day's list that is a FIFO is not named: $list"
grep -q "^BACKUP/BACKUP.CFG: it cannot be read" <<<"$list" || fail "the setting that is a FIFO is not named: $list"
grep -q "^BACKUP/RESTORE.RUN is not the mark of a restore of these files" <<<"$list" ||
  fail "the mark that is a FIFO is not named: $list"
e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1 || true
start_program "$E2E_DIR/VMA"
wait_for_text "RESTORE.RUN is no restore of these files" || fail "VMA does not name the mark it refuses"
send_keys Enter
wait_for_exit || fail "VMA did not end"
[ "$(exit_code)" = 3 ] || fail "VMA ended with $(exit_code) on a mark it refused"
wait_for_text "If no restore was cut short here, remove BACKUP/RESTORE.RUN" || fail "VMA does not say what to do"
out=$(cd "$E2E_DIR" && "$velmor" restore $'\e[2J\e]0;x\a' 2>&1) && fail "a restore of no backup: $out"
grep -qF 'there is no backup \x1B[2J\x1B]0;x\x07 here' <<<"$out" || fail "the name is not shown escaped: $out"
echo "PASS"
