#!/usr/bin/env bash
# The manual viewer in a real terminal: the notice without a manual, paging
# the shipped manual on the screen, printing it to a port named in LPT.CFG,
# and a port with no printer.
# Run as: bash test_manual.sh <path-to-VMA> <source-dir>
set -uo pipefail
manual=$(cd "$(dirname "$1")" && pwd)/manual
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/lib.sh"
e2e_init
[ -x "$manual" ] || fail "no manual binary beside VMA: $manual"

# No VMAMAN.TXT: the notice is left on the shell's screen, exit code 1.
start_shell
wait_for_text '$' 5 || fail "no shell prompt"
type_text "'$manual'; echo EXIT=\$?"
send_keys Enter
wait_for_text "EXIT=1" 10 || fail "manual did not end with exit code 1 without its file"
wait_for_text "VMAMAN.TXT File cannot be found" 5 || fail "no notice for the missing file"
e2e_tmux kill-session -t "$E2E_SESSION"

cp "$source_dir/data/VMAMAN.TXT" "$E2E_DIR/"
pages=$(( $(grep -c $'^\$\r$' "$E2E_DIR/VMAMAN.TXT") + 1 ))

# On the screen: the choice, the first page, the next page, Esc.
start_program "$manual"
wait_for_text "P = Printer  -  S = Screen" 10 || fail "no choice prompt"
send_keys x s
wait_for_text "ESC = Exit  -  Enter = Next Page" 5 || fail "no key line"
wait_for_text "VELMOR ACCOUNTING" 5 || fail "first page not shown"
screen_text | grep -qF "READING THIS MANUAL ON THE SCREEN" && fail "more than one page shown"
send_keys Enter
wait_for_text "READING THIS MANUAL ON THE SCREEN" 5 || fail "Enter did not show the next page"
send_keys Escape
wait_for_exit 10 || fail "Esc did not end the viewer"
[ "$(exit_code)" = 0 ] || fail "exit code $(exit_code) after Esc"
e2e_tmux kill-session -t "$E2E_SESSION"

# Printing on LPT1, here a plain file named in LPT.CFG.
: >"$E2E_DIR/lpt1.out"
printf 'LPT1=%s\n' "$E2E_DIR/lpt1.out" >"$E2E_DIR/LPT.CFG"
start_program "$manual"
wait_for_text "P = Printer  -  S = Screen" 10 || fail "no choice prompt for printing"
send_keys p
wait_for_exit 30 || fail "printing did not finish"
[ "$(exit_code)" = 0 ] || fail "exit code $(exit_code) after printing"
out="$E2E_DIR/lpt1.out"
grep -qF "     CHAPTER 1   GETTING STARTED" "$out" || fail "chapter 1 not printed"
feeds=$(tr -cd '\f' <"$out" | wc -c)
[ "$feeds" = "$pages" ] || fail "expected $pages form feeds, got $feeds"
grep -qaF "$(printf '%39s- %d -' '' "$pages")" "$out" || fail "no footer of page $pages"
first_page=$(awk 'BEGIN{RS="\f"} NR==1{print gsub(/\n/, ""); exit}' "$out")
[ "$first_page" = 62 ] || fail "page 1 is $first_page lines before its footer, expected 62"
grep -qF "VMAMAN.TXT File cannot be found" "$out" || fail "the manual's own text is missing"
e2e_tmux kill-session -t "$E2E_SESSION"

# A port without a printer: the error question; N gives the printout up.
printf 'LPT1=\n' >"$E2E_DIR/LPT.CFG"
start_program "$manual"
wait_for_text "P = Printer  -  S = Screen" 10 || fail "no choice prompt"
send_keys P
wait_for_text "Printer ERROR - Try Again (Y/N)?" 5 || fail "no printer error"
send_keys n
wait_for_exit 10 || fail "N did not give the printout up"
[ "$(exit_code)" = 0 ] || fail "exit code $(exit_code) after giving up"
echo "PASS"
