#!/usr/bin/env bash
# The groups window as a new user meets it: the listing filed to disk, and a
# group named that survives a restart.
# Run as: bash test_groups.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_program "$vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen"
send_keys C-p C-p C-p C-p
wait_for_text "^Print → Disk" 5 || fail "Ctrl-P did not reach Disk"
send_keys F4
wait_for_text " 0." 5 || fail "no groups window"
# The "Filing to GROUPS.TXT" notice stands only while the file is written
# (the scripted tests check it); here the file tells.
send_keys F6
listing="$E2E_DIR/GROUPS.TXT"
wait_for_file_written "$listing" || fail "GROUPS.TXT was not written"
grep -q "Your Company Name" "$listing" || fail "no owner heading"
date_line=$(grep "Your Company Name" "$listing" | tr -d '\r')
[ "${#date_line}" = 80 ] || fail "the date does not end at the right margin: '$date_line'"
grep -qE "[0-9]{2}-[0-9]{2}-[0-9]{2}$" <<<"$date_line" || fail "no date at the right margin"
grep -qF "    Group Listing   " "$listing" || fail "no title"
entries=$(grep -cE "^ *[0-9]+\. " "$listing")
[ "$entries" = 50 ] || fail "expected 50 listing lines, got $entries"
grep -E "^ *[0-9]+\. " "$listing" | head -1 | grep -qE "^ *0\. .* 50\. " || fail "first line is not 0 and 50"
grep -E "^ *[0-9]+\. " "$listing" | tail -1 | grep -qE "^ *49\. .* 99\. " || fail "last line is not 49 and 99"

move_keys Down Down Down Down Down Down Down || fail "the cursor did not reach group 7"
send_keys F2
type_text "Wholesale"
send_keys Enter
wait_for_text "7. Wholesale" 5 || fail "group 7 not named"
# The screen shows the name as the save begins: wait for the file to have it.
end=$(e2e_deadline 5)
until grep -qF "Wholesale" "$E2E_DIR/GROUPS.VMA" 2>/dev/null || [ "$(date +%s%N)" -ge "$end" ]; do sleep 0.05; done
grep -qF "Wholesale" "$E2E_DIR/GROUPS.VMA" || fail "GROUPS.VMA does not hold the new name"
[ "$(stat -c %s "$E2E_DIR/GROUPS.VMA")" = 1700 ] || fail "GROUPS.VMA is not 1700 bytes"
send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not close the groups window"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"

e2e_tmux kill-session -t "$E2E_SESSION"
start_program "$vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner at the restart"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen at the restart"
send_keys F4
wait_for_text "7. Wholesale" 5 || fail "group 7 lost at the restart"
echo "PASS"
