#!/usr/bin/env bash
# The account panel as a new user meets it: new customers numbered and
# sorted by name, the refusals of a bad first letter and of a duplicate
# name, numbering that goes on after a restart, and the suppliers' side.
# Run as: bash test_accounts.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_main_screen "$vma"
send_keys Left   # invoice panel -> account panel
send_keys i
wait_for_text "Customer #00001" 5 || fail "no account window"
type_text "smith hardware"; send_keys F3
wait_for_text "smith hardware                   00001" 5 || fail "account 00001 not listed"
[ "$(stat -c %s "$E2E_DIR/CUSTOMER.VMA")" = 900 ] || fail "CUSTOMER.VMA is not 900 bytes"
[ "$(stat -c %s "$E2E_DIR/CUSTOMER.KEY")" = 4 ] || fail "CUSTOMER.KEY is not 4 bytes"

send_keys i
wait_for_text "Customer #00002" 5 || fail "no window for the second account"
type_text "adams supply"; send_keys F3
# In name order below the non-active row: adams, then smith.
wait_for_row 16 "adams supply +00002" >/dev/null || fail "account 00002 not listed first"
wait_for_row 17 "smith hardware +00001" >/dev/null || fail "accounts not in name order"

send_keys i
wait_for_text "Customer #00003" 5 || fail "no account window"
type_text "9lives"; send_keys F3
wait_for_text "First Letter MUST be A thru Z - Press any key" 5 || fail "a digit first was accepted"
send_keys Enter
send_keys C-y
type_text "SMITH HARDWARE"; send_keys F3
wait_for_text "Duplicate Name - Press any key" 5 || fail "a duplicate name was accepted"
send_keys Enter
send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not leave the window"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"

start_main_screen "$vma"
send_keys i   # the account panel is active again
wait_for_text "Customer #00003" 5 || fail "numbering did not go on after the restart"
send_keys Escape
send_keys F2
wait_for_text " Suppliers " 5 || fail "F2 did not switch to suppliers"
send_keys i
wait_for_text "Supplier #00001" 5 || fail "no supplier window"
type_text "zenith parts"; send_keys F3
wait_for_text "zenith parts                     00001" 5 || fail "supplier not listed"
[ "$(stat -c %s "$E2E_DIR/SUPPLIER.VMA")" = 900 ] || fail "SUPPLIER.VMA is not 900 bytes"
echo "PASS"
