#!/usr/bin/env bash
# The inventory panel as a new user meets it: adding an item, the refusals
# of a duplicate and a "*" ID-code, a stock adjustment that survives a
# restart, and the zero-stock rule of deletion.
# Run as: bash test_inventory.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init


start_main_screen "$vma"
send_keys Right   # invoice panel -> inventory panel
send_keys i
wait_for_text "Description" 5 || fail "no inventory window"
type_text "widget01"; send_keys Enter
type_text "Blue widget"; send_keys Enter
send_keys Enter Enter Enter Enter    # supplier, aisle, section, shelf
send_keys Enter Enter                # stock, reorder
type_text "1.50"; send_keys Enter
type_text "2"; send_keys Enter
type_text "3.25"; send_keys F3
wait_for_text "WIDGET01   Blue widget" 5 || fail "item not listed in upper case"
[ "$(stat -c %s "$E2E_DIR/INVENTRY.VMA")" = 400 ] || fail "INVENTRY.VMA is not 400 bytes"
[ "$(stat -c %s "$E2E_DIR/INVENTRY.KEY")" = 4 ] || fail "INVENTRY.KEY is not 4 bytes"

send_keys i
wait_for_text "Description" 5 || fail "no inventory window"
type_text "WIDGET01"; send_keys Enter
wait_for_text "Duplicate ID-Code - Press any key" 5 || fail "duplicate ID-code accepted"
send_keys Enter
send_keys C-y
type_text "*ABC"; send_keys Enter
wait_for_text "First Character Cannot be \"*\" - Press any key" 5 || fail "*ABC accepted"
send_keys Enter
send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not leave the window"

send_keys a
wait_for_text "ID-Code" 5 || fail "no look-up for the adjustment"
send_keys Enter   # a blank ID-code adjusts the item at the cursor
wait_for_text "Adjusted Stock Level" 5 || fail "no adjustment window"
type_text "40"; send_keys Enter
wait_for_text "F9=VelLink" 5 || fail "adjustment did not close"
send_keys d
wait_for_text "Must be Zero Stock to Delete - Press any key" 5 || fail "deleted an item with stock"
send_keys Enter
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"

start_main_screen "$vma"
send_keys e   # the inventory panel is active again, on the item
wait_for_text "Stock Level    40" 5 || fail "stock level lost at the restart"
echo "PASS"
