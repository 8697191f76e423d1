#!/usr/bin/env bash
# The check register as the owner meets it: a deposit and a debit with their
# running balance, a reconciled mark, the register filed to disk, and the
# entries still there after a restart.
# Run as: bash test_checks.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

start_program "$vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen"
set_program_date 03-15-26
send_keys C-p C-p C-p C-p
wait_for_text "^Print → Disk" 5 || fail "Ctrl-P did not reach Disk"
send_keys F5
wait_for_text " Check Register " 5 || fail "no check register window"
wait_for_text "Carry-over Balance" 5 || fail "no carry-over line"
wait_for_text "F7=Reconcile" 5 || fail "no key line"

# A deposit of 100.00, then a debit of 30.00.
send_keys F3
type_text "100"
send_keys F3
row=$(wait_for_line "03-15 +Deposit .*100\.00" 10) || fail "no deposit row"
grep -qE "100\.00 +100\.00" <<<"$row" || fail "deposit row: '$row'"
send_keys F4
type_text "30"
send_keys F3
row=$(wait_for_line "03-15 +Debit .*70\.00" 10) || fail "no balance after the debit"
grep -qE "30\.00 +70\.00" <<<"$row" || fail "debit row: '$row'"
[ "$(stat -c %s "$E2E_DIR/CHECKS.VMA")" = 128 ] || fail "CHECKS.VMA is not two records"

# F7 marks the debit; the reconciled balance becomes -30.00.
send_keys F7
wait_for_text "Reconciled Balance     -30.00" 5 || fail "reconciled balance not -30.00"

# The printed register, in full, to CHECKS.TXT.
send_keys F6
wait_for_text "Supplier #" 5 || fail "no supplier prompt"
send_keys Enter
wait_for_text "Beginning Check #" 5 || fail "no beginning check prompt"
send_keys Enter
listing="$E2E_DIR/CHECKS.TXT"
wait_for_file_written "$listing" || fail "CHECKS.TXT was not written"
grep -q "Your Company Name" "$listing" || fail "no owner heading"
grep -qF "Check Register" "$listing" || fail "no title"
grep -qF "Chk#  Date Acct#   Description of Transaction" "$listing" || fail "no column header"
grep -qE "Deposit +100\.00 +100\.00" "$listing" || fail "deposit not printed"
grep -qE "Debit +\* +30\.00 +70\.00" "$listing" || fail "reconciled debit not printed"
grep -qE "\* Reconciled Balance +-30\.00" "$listing" || fail "no reconciled balance line"

send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not close the check register"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"

e2e_tmux kill-session -t "$E2E_SESSION"
start_program "$vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner at the restart"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen at the restart"
set_program_date 03-15-26
send_keys F5
wait_for_text " Check Register " 5 || fail "no check register at the restart"
wait_for_text "Reconciled Balance     -30.00" 5 || fail "reconciled balance lost at the restart"
row=$(wait_for_line "03-15 +Debit " 10) || fail "debit lost at the restart"
grep -qE "\* +30\.00 +70\.00" <<<"$row" || fail "debit lost at the restart: '$row'"
echo "PASS"
