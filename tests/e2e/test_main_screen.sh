#!/usr/bin/env bash
# A first start in an empty company directory, as a new user sees it: the
# banner, the main screen after a key, both sides, and quitting with the
# work state saved.
# Run as: bash test_main_screen.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_program "$vma"
wait_for_text "Velmor Accounting    Version  4.12" 10 || fail "no banner"
send_keys Enter
wait_for_text "F1=Help  F2=Payable  F3=Reports  F4=Group  F5=Checks  F6=Log Invoice  F9=VelLink" 10 ||
  fail "no main screen"
[ "$(stat -c %s "$E2E_DIR/VMA.ENV")" = 15000 ] || fail "VMA.ENV not written at the first start"
wait_for_row 2 "  ID-Code    Description of Item       Qty Type   Price    Total     Summary" >/dev/null ||
  fail "row 2 headings"
wait_for_row 14 " Inventory .* Customers " >/dev/null || fail "inventory and customers titles"
wait_for_row 24 "Entry #.*Entry #" >/dev/null || fail "entry counters on row 24"
before=$(settled_screen)

send_keys F2
wait_for_text "F2=Rcvable" 5 || fail "F2 did not switch to payables"
wait_for_row 1 "Payable" >/dev/null || fail "title Payable"
wait_for_row 14 " Suppliers " >/dev/null || fail "suppliers title"
wait_for_row 25 "F4=Disb\." >/dev/null || fail "F4=Disb."

send_keys F2
wait_for_text "F2=Payable" 5 || fail "F2 did not switch back"
wait_for_screen "$before" || fail "F2 twice did not give back the same screen"

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
[ "$(exit_code)" = 0 ] || fail "exit code $(exit_code)"
[ "$(stat -c %s "$E2E_DIR/VMA.ENV")" = 15000 ] || fail "VMA.ENV not 15000 bytes at the end"
echo "PASS"
