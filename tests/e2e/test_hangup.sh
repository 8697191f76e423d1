#!/usr/bin/env bash
# A hang-up (SIGHUP: the window closed, the connection dropped) sent to VMA
# during F6 of a charge invoice: once while the invoice prints (the printer
# port is not connected, so its message waits), once when the invoice is
# logged and the new invoice is offered. VMA ends as after Quit, and after
# a restart the invoice is posted not at all, then exactly once, with every
# file agreeing (the campaign's consistency check); once posted, it is gone
# from the panel, as after answering Y.
# Run as: bash test_hangup.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
check=$(dirname "$vma")/bench/crash_check
source "$(dirname "$0")/lib.sh"
e2e_init
export LC_ALL=C.UTF-8

[ -x "$check" ] || fail "no crash_check beside VMA"
cp "$src/data/INVOICE.TEM" "$E2E_DIR/INVOICE.TEM"
printf 'LPT1=%s\n' "$E2E_DIR/missing/lp0" >"$E2E_DIR/LPT.CFG"

# A customer, an item, and an invoice of two of it under the customer.
start_main_screen "$vma"
set_program_date 03-14-26
send_keys Left
send_keys i
wait_for_text "Credit" 5 || fail "no account window"
type_text "Harbor Cafe"
send_keys F3
wait_for_text "Harbor Cafe" 5 || fail "customer not listed"
send_keys Left   # the inventory
send_keys i
wait_for_text "Description" 5 || fail "no inventory window"
type_text "mug"; send_keys Enter
type_text "Coffee mug"; send_keys Enter Enter Enter Enter Enter
type_text "9"; send_keys Enter Enter
type_text "1.00"; send_keys Enter
type_text "2.00"; send_keys Enter
type_text "4.50"; send_keys F3
wait_for_text "MUG        Coffee mug" 5 || fail "item not listed"
# Two mugs, retail and taxed, on the invoice panel (in link mode).
add_line() {
  send_keys i
  wait_for_no_text "F9=VelLink" 5 || fail "no line entry"
  send_keys C-y; type_text "2"; send_keys Enter
  wait_for_text "Retail" 5 || fail "no price type menu"
  type_text "r"; send_keys Enter
  wait_for_text "Charge Sales Tax (Y/N)?" 5 || fail "no tax question"
  send_keys y
  wait_for_no_text "Charge Sales Tax (Y/N)?" 5 || fail "the tax question stayed"
  send_keys Enter
  wait_for_text "F9=VelLink" 5 || fail "the line was not stored"
  wait_for_row 13 "Tot +9\.90" >/dev/null || fail "no total of 9.90"
}
send_keys Left   # the invoice panel
add_line

# The files as they are before F6: what a restart must find, or find with
# the one invoice.
baseline=$(dirname "$E2E_DIR")/$(basename "$E2E_DIR").baseline
rm -rf "$baseline"
mkdir "$baseline"
trap 'e2e_cleanup; rm -rf "$baseline" "$baseline.out"' EXIT
for f in "$E2E_DIR"/*; do [ -f "$f" ] && cp "$f" "$baseline/"; done

charge() {
  send_keys F6
  wait_for_text "Methods of Payment" 5 || fail "F6 shows no methods of payment"
  send_keys b
  wait_for_text "Sales Code" 5 || fail "no sales code"
  send_keys Enter
  wait_for_text "Invoice #" 5 || fail "no document number"
  send_keys Enter
  # A new account's credit limit is 0: the Manager goes on.
  wait_for_text "EXCEEDS Credit Limit" 5 || fail "no credit limit question"
  send_keys y
}
hang_up() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] || fail "no program to hang up"
  kill -HUP "$pid"
  wait_for_exit 10 || fail "VMA did not end on SIGHUP"
  [ "$(exit_code)" = 0 ] || fail "exit status $(exit_code) after SIGHUP"
  [ ! -e "$E2E_DIR/.vma.intent" ] || fail "the intent log was left"
}
journal_records() {
  local f
  f=$(ls "$E2E_DIR" | grep -E '^RC[0-9]{6}\.VMA$')
  [ -n "$f" ] && echo $(($(stat -c %s "$E2E_DIR/$f") / 71)) || echo 0
}
agree() {
  "$check" --started "$baseline" "$E2E_DIR" >"$baseline.out" 2>&1 || { cat "$baseline.out" >&2; fail "$1"; }
}

# While the invoice prints: the port's message waits inside F6.
charge
wait_for_text "Printer Port is not Connected" 10 || fail "no port message"
hang_up
[ "$(journal_records)" = 0 ] || fail "an invoice that never printed was posted"
[ ! -e "$E2E_DIR/00000001.INV" ] || fail "an archive copy of an invoice not posted"
agree "the files disagree after a hang-up while printing"

# Restarted: the invoice is still there, and this time it prints.
printf 'LPT1=%s\n' "$E2E_DIR/printed.txt" >"$E2E_DIR/LPT.CFG"
: >"$E2E_DIR/printed.txt"
start_main_screen "$vma"
set_program_date 03-14-26
wait_for_row 13 "Tot +9\.90" >/dev/null || fail "the invoice was not kept"
charge
wait_for_text "New Invoice (Y/N)?" 10 || fail "the invoice was not logged"
hang_up
[ "$(journal_records)" = 1 ] || fail "the invoice is not posted exactly once"
[ -s "$E2E_DIR/00000001.INV" ] || fail "no archive copy"
agree "the files disagree after a hang-up once the invoice was logged"

# The next start has the posted invoice no longer in the panel, so it is
# not logged twice; the next invoice gets the next number.
start_main_screen "$vma"
set_program_date 03-14-26
wait_for_row 13 "Tot +0\.00" >/dev/null || fail "the posted invoice is offered again"
add_line
send_keys F6
wait_for_text "Methods of Payment" 5 || fail "no methods"
send_keys b
wait_for_text "Sales Code" 5 || fail "no sales code"
send_keys Enter
wait_for_text "Invoice #2" 5 || fail "number 2 not offered"
send_keys Escape
wait_for_no_text "Invoice #2" 5 || fail "Esc did not leave F6"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "VMA did not end"
echo "PASS"
