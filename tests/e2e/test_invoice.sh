#!/usr/bin/env bash
# Composing an invoice as a new user does: a line taken from the inventory
# through the link, a free-text line, the running totals, and the document
# back after a restart.
# Run as: bash test_invoice.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init
export LC_ALL=C.UTF-8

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

start_main_screen "$vma"
send_keys Right   # the invoice panel starts active; go to the inventory
add_item bolt "Hex bolt" 4.50
add_item nut "Wing nut" 1.25
move_keys Up      # the inventory cursor on BOLT (row 16)
send_keys Left    # back to the invoice panel, in link mode
send_keys i
wait_for_text "BOLT       Hex bolt" 5 || fail "the line did not take the item"
send_keys C-y; type_text "2"; send_keys Enter
wait_for_text "Retail" 5 || fail "no price type menu"
type_text "r"; send_keys Enter
wait_for_text "Charge Sales Tax (Y/N)?" 5 || fail "no tax question"
wait_for_row 3 "2 R\+" >/dev/null || fail "R did not set the tax mark"
send_keys y
send_keys Enter   # the retail price as offered
wait_for_text "2 R+     4.50     9.00" 5 || fail "line without retail price and extension"
wait_for_row 4 "Entries +1" >/dev/null || fail "Entries does not count 1"
wait_for_row 6 "Rtl +9\.00" >/dev/null || fail "Rtl total"
wait_for_row 11 "Tax +0\.90" >/dev/null || fail "10 percent tax"
wait_for_row 13 "Tot +9\.90" >/dev/null || fail "grand total"
wait_for_cell 3 1 "╔" || fail "the link does not reach the new line"
wait_for_cell 16 1 "╚" || fail "the link does not start at the inventory cursor"

send_keys F9      # link off: a free-text line
send_keys i
wait_for_text "··········" 5 || fail "no ID-code field"
type_text "misc"; send_keys Enter
type_text "Service call"; send_keys Enter
send_keys C-y; type_text "1"; send_keys Enter
send_keys C-y; type_text "l"; send_keys Enter
wait_for_text "Charge Sales Tax (Y/N)?" 5 || fail "no tax question"
send_keys n
type_text "25"; send_keys Enter
wait_for_text "MISC       Service call                  1 L     25.00    25.00" 5 ||
  fail "free-text line not composed"
wait_for_row 13 "Tot +34\.90" >/dev/null || fail "grand total after the free line"
before=$(settled_screen)

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
start_main_screen "$vma"
wait_for_screen "$before" || fail "the document did not come back as it was"
echo "PASS"
