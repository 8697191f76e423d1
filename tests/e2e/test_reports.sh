#!/usr/bin/env bash
# The reports menu as a new user meets it: two customers entered, the
# customer list and mailing labels filed to disk from F3, a report that is
# not in this build, and the main screen back after Esc.
# Run as: bash test_reports.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
source "$(dirname "$0")/lib.sh"
e2e_init
cp "$src/data/MLABELS.TEM" "$E2E_DIR/"

start_main_screen "$vma"
send_keys Left   # invoice panel -> account panel
for name in "smith hardware" "adams supply"; do
  send_keys i
  wait_for_text "Customer #0000" 5 || fail "no account window"
  type_text "$name"; send_keys F3
  wait_for_text "$name" 5 || fail "$name not listed"
done
send_keys C-p C-p C-p C-p
wait_for_text "^Print → Disk" 5 || fail "Ctrl-P did not reach Disk"

send_keys F3
wait_for_text " Reports " 5 || fail "F3 did not open the reports menu"
wait_for_text "B=Customer List" 5 || fail "no customer list entry"
wait_for_text "R=Old Invoice" 5 || fail "no third column"
send_keys b
wait_for_text "Group #" 5 || fail "no group prompt"
send_keys Enter
list="$E2E_DIR/CUSTOMER.TXT"
wait_for_file_written "$list" || fail "CUSTOMER.TXT was not written"
wait_for_text "B=Customer List" 5 || fail "the menu did not come back"
grep -aq "Your Company Name" "$list" || fail "no owner heading"
grep -aqF "Customer Information Report" "$list" || fail "no title"
adams=$(grep -an "^adams supply" "$list" | cut -d: -f1)
smith=$(grep -an "^smith hardware" "$list" | cut -d: -f1)
[ -n "$adams" ] && [ -n "$smith" ] && [ "$adams" -lt "$smith" ] || fail "accounts not in name order"
grep -aqE "^adams supply +Group #00 +Acct #00002" "$list" || fail "no entry line for adams supply"
[ "$(grep -ac -- "^-\{80\}" "$list")" = 2 ] || fail "expected a rule after each of the two entries"
[ "$(tail -c 3 "$list" | od -An -tx1 | tr -d ' \n')" = "0c1200" ] || fail "the list does not end with the page end"

send_keys d
wait_for_text "Group #" 5 || fail "no group prompt for the labels"
send_keys Enter
labels="$E2E_DIR/MLABELS.TXT"
wait_for_file_written "$labels" || fail "MLABELS.TXT was not written"
wait_for_text "D=Mailing Labels" 5 || fail "the menu did not come back after the labels"
[ "$(tr -d '\r' <"$labels" | sed -n '1p;7p' | tr '\n' '|')" = "adams supply|smith hardware|" ] ||
  fail "labels are not one per account of six lines"

send_keys k
wait_for_text "Year to Print" 5 || fail "no year prompt for the general ledger"
send_keys Escape
wait_for_text "K=General Ledger" 5 || fail "the menu did not come back after Esc"
send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not close the menu"
wait_for_no_text " Reports " 5 || fail "the menu is still on the screen"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
echo "PASS"
