#!/usr/bin/env bash
# setup in a real terminal: it refuses a directory without VMA, then edits
# the owner name and the access code of a copy of VMA and saves them; the
# copy then starts as a Clerk and becomes the Manager with the new code.
# Run as: bash test_setup.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(dirname "$vma")
setup="$build/setup"
source "$(dirname "$0")/lib.sh"
e2e_init

[ -x "$setup" ] || fail "no setup beside VMA"
offset=$(sed -n 's/.*kVmaBlockOffset = \([0-9]*\);.*/\1/p' "$build/generated/block_offset.h")
[ -n "$offset" ] || fail "no block offset"

# No VMA here: one line with a bell on the shell's screen, and exit status
# 1. Run from a shell, whose screen stays up after setup has ended.
start_shell
wait_for_text '$' 5 || fail "no shell"
type_text "'$setup' > /dev/tty; echo EXIT=\$? > exitcode"
send_keys Enter
wait_for_exit 10 || fail "setup did not end without VMA"
[ "$(exit_code)" = 1 ] || fail "exit status $(exit_code) without VMA"
wait_for_text "VMA.EXE cannot be found" 5 || fail "no refusal line"
e2e_tmux kill-session -t "$E2E_SESSION"

cp "$vma" "$E2E_DIR/VMA"
before=$(cmp -l "$vma" "$E2E_DIR/VMA" | wc -l)
[ "$before" = 0 ] || fail "copy differs"

start_program "$setup"
wait_for_text " Installation " 10 || fail "no setup menu"
wait_for_text "Version 4.12" 5 || fail "no version"
send_keys O
wait_for_text "Phone #:" 5 || fail "no owner dialog"
send_keys C-y
type_text "Test Owner Co"
send_keys F3
wait_for_no_text "Phone #:" 5 || fail "F3 did not close the owner dialog"
send_keys S
wait_for_text "Security Access Code ·" 5 || fail "no access code dialog"
type_text "abc123"
send_keys Enter
wait_for_no_text "F1=Help" 5 || fail "Enter did not close the code dialog"
send_keys q
wait_for_exit 10 || fail "setup did not end"
[ "$(exit_code)" = 0 ] || fail "setup exit status $(exit_code)"
e2e_tmux kill-session -t "$E2E_SESSION"

# Only the block changed, and owner name 1 is stored there.
changed=$(cmp -l "$vma" "$E2E_DIR/VMA" | awk -v lo="$offset" -v hi="$((offset + 310))" \
  '{ if ($1 - 1 < lo || $1 - 1 >= hi) out++ } END { print out + 0 }')
[ "$changed" = 0 ] || fail "$changed bytes changed outside the block"
owner=$(dd if="$E2E_DIR/VMA" bs=1 skip=$((offset + 92)) count=14 2>/dev/null | od -An -c | tr -s ' ')
[ "$owner" = " \r T e s t O w n e r C o" ] || fail "owner name 1 stored as:$owner"

start_program "$E2E_DIR/VMA"
wait_for_text "Velmor Accounting" 10 || fail "no banner"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen"
wait_for_row 1 "Clerk" >/dev/null || fail "not a Clerk with a code set"
send_keys C-a
wait_for_text "Enter Security Access Code" 5 || fail "no access code window"
type_text "abc123"
send_keys Enter
wait_for_text "Manager" 5 || fail "the code set with setup was refused"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "VMA did not end"
echo "PASS"
