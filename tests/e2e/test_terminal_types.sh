#!/usr/bin/env bash
# Terminals that cannot show the screen: a terminal without cursor
# addressing (TERM=dumb), no terminal type at all, and an unknown one each get
# a clear message and exit code 1, with the shell's screen left usable.
# Run as: bash test_terminal_types.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_shell 120 25   # wide enough for each message on one row
wait_for_text '$' 5 || fail "no shell prompt"
run() {
  type_text "clear; $1 '$vma'; echo RC=\$?"
  send_keys Enter
  wait_for_text "RC=" 10 || fail "VMA did not end under: $1"
}
run "TERM=dumb"
wait_for_text "needs a terminal that can move its cursor; TERM=dumb cannot" 5 || fail "no message for TERM=dumb"
screen_text | grep -qF "RC=1" || fail "TERM=dumb did not exit with 1"
run "env -u TERM"
wait_for_text "terminfo database knows (TERM is not set)" 5 || fail "no message without TERM"
screen_text | grep -qF "RC=1" || fail "no TERM did not exit with 1"
run "TERM=no-such-terminal"
wait_for_text "(TERM=no-such-terminal is not known)" 5 || fail "no message for an unknown terminal"
screen_text | grep -qF "RC=1" || fail "an unknown terminal did not exit with 1"
# None of them got as far as the company's files.
[ -z "$(ls "$E2E_DIR" | grep -v tmux.conf)" ] || fail "files were made: $(ls "$E2E_DIR")"
echo "PASS"
