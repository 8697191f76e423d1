#!/usr/bin/env bash
# The terminal as VMA uses it: a too-small window gets the size notice and
# the program waits for a resize; Ctrl-L repaints; quitting leaves the
# alternate screen so the shell's screen comes back, with exit code 0.
# Run as: bash test_terminal.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_shell 70 25
wait_for_text '$' 5 || fail "no shell prompt"
type_text "echo SHELL-SCREEN-MARK; '$vma'; echo RC=\$?"
send_keys Enter

wait_for_text "needs a terminal of at least 80 columns and 25 rows" 10 || fail "no size notice at 70 columns"
send_keys a Escape   # keys are not for the program while the notice stands
resize_terminal 80 25
wait_for_text "F1=Help" 15 || fail "no main screen after the resize"
wait_for_no_text "needs a terminal" 2 || fail "size notice stayed"
screen_text | grep -qF SHELL-SCREEN-MARK && fail "the program is not on the alternate screen"

# A resize below the minimum and back redraws the whole image.
resize_terminal 80 24
wait_for_text "needs a terminal" 5 || fail "no size notice at 24 rows"
resize_terminal 80 25
wait_for_text "F1=Help" 5 || fail "image not redrawn after the resize"
before=$(settled_screen)
# Ctrl-P after Ctrl-L changes row 1 only: once it shows, Ctrl-L is done.
send_keys C-l C-p
wait_for_row 1 "Print → LPT2" >/dev/null || fail "Ctrl-P after Ctrl-L did not step"
[ "$(screen_below_clock)" = "$before" ] || fail "Ctrl-L changed the screen"

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_text "RC=0" 10 || fail "program did not end with exit code 0"
screen_text | grep -qF SHELL-SCREEN-MARK || fail "the shell's screen did not come back"
echo "PASS"
