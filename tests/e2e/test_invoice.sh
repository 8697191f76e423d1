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
# column TEXT ROW COL: the character at (ROW, COL), counted in characters.
char_at() {
  local row
  row=$(screen_row "$1")
  echo "${row:$(($2 - 1)):1}"
}

start_main_screen "$vma"
send_keys Right   # the invoice panel starts active; go to the inventory
add_item bolt "Hex bolt" 4.50
add_item nut "Wing nut" 1.25
send_keys Up      # the inventory cursor on BOLT (row 16)
send_keys Left    # back to the invoice panel, in link mode
send_keys i
wait_for_text "BOLT       Hex bolt" 5 || fail "the line did not take the item"
send_keys C-y; type_text "2"; send_keys Enter
wait_for_text "Retail" 5 || fail "no price type menu"
type_text "r"; send_keys Enter
wait_for_text "Charge Sales Tax (Y/N)?" 5 || fail "no tax question"
screen_row 3 | grep -qF "2 R+" || fail "R did not set the tax mark"
send_keys y
send_keys Enter   # the retail price as offered
wait_for_text "2 R+     4.50     9.00" 5 || fail "line without retail price and extension"
screen_row 4 | grep -qE "Entries +1" || fail "Entries does not count 1"
screen_row 6 | grep -qE "Rtl +9\.00" || fail "Rtl total"
screen_row 11 | grep -qE "Tax +0\.90" || fail "10 percent tax"
screen_row 13 | grep -qE "Tot +9\.90" || fail "grand total"
[ "$(char_at 3 1)" = "╔" ] || fail "the link does not reach the new line"
[ "$(char_at 16 1)" = "╚" ] || fail "the link does not start at the inventory cursor"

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
screen_row 13 | grep -qE "Tot +34\.90" || fail "grand total after the free line"
before=$(screen_text | sed 1d)

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
start_main_screen "$vma"
[ "$(screen_text | sed 1d)" = "$before" ] || fail "the document did not come back as it was"
echo "PASS"
