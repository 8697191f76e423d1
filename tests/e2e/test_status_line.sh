#!/usr/bin/env bash
# The live status line and the help window in a real terminal: the clock
# ticks, F1 shows the file help by the active panel, Ctrl-T and Ctrl-D set
# the time and the date, Ctrl-P steps the print destination, Ctrl-A sets the
# access level.
# Run as: bash test_status_line.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_program "$vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen"

first=$(screen_row 1 | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}')
[ -n "$first" ] || fail "no clock on row 1"
wait_for_row 1 '[0-9]{2}:[0-9]{2}:[0-9]{2}' >/dev/null && wait_for_no_text "$first" ||
  fail "the clock did not advance"

send_keys F1
wait_for_text " File Help " 5 || fail "no file help"
# Columns are counted in characters: the box lines are several bytes each.
export LC_ALL=C.UTF-8
# wait_for_half ROW LEFT|RIGHT TEXT: TEXT stands in that half of the row.
wait_for_half() {
  local end row half
  end=$(e2e_deadline)
  while [ "$(date +%s%N)" -lt "$end" ]; do
    row=$(screen_row "$1")
    if [ "$2" = left ]; then half=${row:0:40}; else half=${row:40:40}; fi
    grep -qF -- "$3" <<<"$half" && return 0
    sleep 0.05
  done
  return 1
}
wait_for_half 15 right "File Help" || fail "file help not on the right half"
send_keys Down
wait_for_no_text " File Help " 5 || fail "the next key did not take the help down"
send_keys Left   # to the account panel
send_keys F1
wait_for_text " File Help " 5 || fail "no file help from the account panel"
wait_for_half 15 left "File Help" || fail "file help not on the left half"
send_keys Escape
wait_for_no_text " File Help " 5 || fail "Esc did not take the help down"

# Ctrl-T first: at noon the day cannot turn before the date is checked.
send_keys C-t
wait_for_text " Set System Time " 5 || fail "no time window"
send_keys C-y
type_text "12:00:00"
send_keys Enter
wait_for_row 1 "12:00:[0-9]{2}" >/dev/null || fail "time not set"
send_keys C-d
wait_for_text " Set System Date " 5 || fail "no date window"
send_keys C-y
type_text "12-31-99"
send_keys Enter
wait_for_no_text " Set System Date " 5 || fail "date window stayed"
wait_for_row 1 "Fri 12-31-99" >/dev/null || fail "date not shown"
send_keys C-d
wait_for_text " Set System Date " 5 || fail "no date window"
send_keys C-y
type_text "02-30-90"
send_keys Enter
wait_for_text "Invalid Date - Press any key" 5 || fail "02-30-90 accepted"
send_keys Enter
wait_for_text " Set System Date " 5 || fail "date window closed after the refusal"
send_keys Escape
wait_for_no_text " Set System Date " 5 || fail "Esc did not close the date window"

for dest in LPT2 LPT3 LPT4 Disk LPT1; do
  send_keys C-p
  wait_for_text "^Print → $dest" 5 || fail "Ctrl-P did not step to $dest"
done
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys C-p
wait_for_text "^Print → LPT2" 5 || fail "Ctrl-P did not step inside the dialog"
send_keys n
wait_for_no_text "Quit to DOS" 5 || fail "N did not close the prompt"

wait_for_row 1 "Manager" >/dev/null || fail "not Manager with no code set"
send_keys C-a
wait_for_text "Enter Security Access Code" 5 || fail "no access code window"
type_text "wrong"
send_keys Enter
wait_for_text "Clerk  " 5 || fail "a wrong code did not make a Clerk"

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
echo "PASS"
