#!/usr/bin/env bash
# Logging an invoice as a shop does at the counter: two lines taken from the
# inventory, F6, cash with 20.00 received, the change shown, the invoice
# printed (to a file standing for LPT1) and filed, stock lowered, one
# journal record, and a new invoice; the number is kept after the end.
# Run as: bash test_log_invoice.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
source "$(dirname "$0")/lib.sh"
e2e_init
export LC_ALL=C.UTF-8

cp "$src/data/INVOICE.TEM" "$E2E_DIR/INVOICE.TEM"
: >"$E2E_DIR/printed.txt"
printf 'LPT1=%s\n' "$E2E_DIR/printed.txt" >"$E2E_DIR/LPT.CFG"

# add_item ID DESCRIPTION RETAIL: stock 5, cost 1.00, wholesale 2.00.
add_item() {
  send_keys i
  wait_for_text "Description" 5 || fail "no inventory window"
  type_text "$1"; send_keys Enter
  type_text "$2"; send_keys Enter Enter Enter Enter Enter
  type_text "5"; send_keys Enter Enter
  type_text "1.00"; send_keys Enter
  type_text "2.00"; send_keys Enter
  type_text "$3"; send_keys F3
  wait_for_text "$(printf '%-10s %s' "${1^^}" "$2")" 5 || fail "item $1 not listed"
}
# add_line QUANTITY: the item under the inventory cursor, at retail, taxed.
add_line() {
  send_keys i
  wait_for_no_text "F9=VelLink" 5 || fail "no line entry"
  send_keys C-y; type_text "$1"; send_keys Enter
  wait_for_text "Retail" 5 || fail "no price type menu"
  type_text "r"; send_keys Enter
  wait_for_text "Charge Sales Tax (Y/N)?" 5 || fail "no tax question"
  send_keys y
  wait_for_no_text "Charge Sales Tax (Y/N)?" 5 || fail "the tax question stayed"
  send_keys Enter   # the retail price as offered
  wait_for_text "F9=VelLink" 5 || fail "the line was not stored"
}
# u16 FILE OFFSET: the little-endian 16-bit number at OFFSET of FILE.
u16() { od -An -tu2 -j "$2" -N2 "$E2E_DIR/$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 "$E2E_DIR/$1" | tr -d ' '; }

start_main_screen "$vma"
# A leap day names the journal and the year's totals, whatever today is.
set_program_date 02-29-28
send_keys Right   # to the inventory
add_item bolt "Hex bolt" 4.50
add_item nut "Wing nut" 1.25
move_keys Up      # the inventory cursor on BOLT
send_keys Left    # the invoice panel, in link mode
add_line 2
move_keys Down    # the inventory cursor on NUT
add_line 3
wait_for_row 13 "Tot +14\.03" >/dev/null || fail "grand total of 9.00 + 3.75 + 1.28 tax"

send_keys F6
wait_for_text "Methods of Payment" 5 || fail "F6 shows no methods of payment"
wait_for_text "A=Cash    F=Visa" || fail "no receivables menu"
send_keys a
wait_for_text "Amount Received \$" 5 || fail "cash asks no amount received"
type_text "20"; send_keys Enter
wait_for_text "Change \$   5.97" 5 || fail "no change after the amount"
wait_for_text "Sales Code" 5 || fail "no sales code"
type_text "e2"; send_keys Enter
wait_for_text "Invoice #" 5 || fail "no document number"
wait_for_text "Invoice #1" || fail "number 1 not offered"
send_keys Enter
# A key typed while the invoice prints is taken by the printing: the change
# is shown again, alone, once it is done.
wait_for_file_written "$E2E_DIR/printed.txt" || fail "the invoice was not printed"
wait_for_no_text "Invoice #1" || fail "the number prompt stayed"
wait_for_text "Change \$   5.97" || fail "no change at the end"
send_keys Enter
wait_for_text "New Invoice (Y/N)?" 5 || fail "no new invoice offered"
send_keys y
wait_for_no_text "New Invoice (Y/N)?" 5 || fail "the question stayed"
wait_for_row 4 "Entries +0" >/dev/null || fail "the new invoice is not empty"

grep -qF "Invoice #  00000001" "$E2E_DIR/printed.txt" || fail "invoice not printed with its number"
grep -qE "Method +Cash" "$E2E_DIR/printed.txt" || fail "no cash method"
grep -qE "Sales Code E2" "$E2E_DIR/printed.txt" || fail "no sales code printed"
grep -qE "Total Cash +14\.03" "$E2E_DIR/printed.txt" || fail "no total printed"
cmp -s "$E2E_DIR/printed.txt" "$E2E_DIR/00000001.INV" || fail "the archive copy is not what was printed"
[ "$(ls "$E2E_DIR" | grep -E '^RC[0-9]{6}\.VMA$')" = RC022928.VMA ] || fail "no journal RC022928.VMA alone"
[ "$(stat -c %s "$E2E_DIR/RC022928.VMA")" = 71 ] || fail "not one journal record"
[ -s "$E2E_DIR/TOTR28.VMA" ] || fail "no totals file TOTR28.VMA"
[ "$(u16 INVENTRY.VMA 218)" = 3 ] || fail "BOLT stock not 5 - 2"
[ "$(u16 INVENTRY.VMA 418)" = 2 ] || fail "NUT stock not 5 - 3"
[ "$(u16 INVENTRY.VMA 246)" = 2 ] || fail "BOLT year sales not 2"

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
[ "$(u32 VMA.ENV $((14544 + 444)))" = 1 ] || fail "the invoice counter was not kept"
echo "PASS"
