#!/usr/bin/env bash
# A month's bank statement imported into the check register as the owner
# does it: from F5 (F8, the file's name, F3 to mark the two entries it
# shows, Enter on each of the bank's two charges), until the reconciled
# balance is the statement's closing balance; then the same work from the
# shell with velmor reconcile, which VMA running in the company refuses, on
# a copy of the company made before the import, ending in the same register.
# Run as: bash test_reconcile.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
velmor=$(dirname "$vma")/velmor
source "$(dirname "$0")/lib.sh"
e2e_init

# The statement's layout, and March's lines with the balance after each.
cat >"$E2E_DIR/BANKCSV.CFG" <<'CFG'
DATE=1
TEXT=2
AMOUNT=3
BALANCE=4
DATEFORMAT=YYYY-MM-DD
SKIP=1
CFG
cat >"$E2E_DIR/march.csv" <<'CSV'
Date,Text,Amount,Balance
2026-03-15,DEPOSIT,1000.00,1000.00
2026-03-16,POWER CO DEBIT,-45.00,955.00
2026-03-31,SERVICE CHARGE,-12.00,943.00
2026-03-31,WIRE FEE,-15.00,928.00
CSV
cp "$vma" "$E2E_DIR/VMA"

start_program "$vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen"
set_program_date 03-15-26
send_keys F5
wait_for_text " Check Register " 5 || fail "no check register window"
wait_for_row 19 "F8=Stmt  F9=Rcpts  F10=Wrt Chk  S-F6=Prt Chk" 5 || fail "the keys beyond the key line are not shown"
send_keys F1
wait_for_text "F8   Import statement" 5 || fail "no F8 in the help"
for line in "F9   Deposit receipts" "F10  Check to anyone" "S-F6 Reprint check"; do
  wait_for_text "$line" 5 || fail "no $line in the help"
done
send_keys Escape
wait_for_no_text "F8   Import statement" 5 || fail "the help stayed up"
# The month's two entries: the deposit and the power company's debit.
send_keys F3
type_text "1000"
send_keys F3
wait_for_line "03-15 +Deposit .*1000\.00" 10 || fail "no deposit row"
send_keys F4
type_text "45"
send_keys F3
wait_for_line "03-15 +Debit .*955\.00" 10 || fail "no debit row"
send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not close the check register"
rm -rf "$E2E_DIR/shell"
mkdir "$E2E_DIR/shell"
cp "$E2E_DIR"/{VMA,CHECKS.VMA,BANKCSV.CFG,march.csv} "$E2E_DIR/shell/"

send_keys F5
wait_for_text " Check Register " 5 || fail "no check register window again"
send_keys F8
wait_for_text "Import a bank statement" 5 || fail "no question for the file"
type_text "march.csv"
send_keys Enter
wait_for_text " Bank Statement " 10 || fail "the statement was not shown"
wait_for_text "2 to mark, 2 new bank lines" 5 || fail "not the statement's result"
wait_for_text "Closing balance 928.00   Reconciled balance 955.00   Difference -27.00" 5 ||
  fail "no balances before the charges"

# velmor reconcile waits while VMA holds the company.
out=$(cd "$E2E_DIR" && "$velmor" reconcile march.csv --yes 2>&1) && fail "velmor reconcile ran beside VMA: $out"
grep -qE "VMA \(process [0-9]+\) is already running in this directory" <<<"$out" || fail "velmor reconcile beside VMA: $out"

send_keys F3
wait_for_text "Mark 2 entries reconciled (Y/N)?" 5 || fail "no question before marking"
send_keys y
wait_for_text "2 new bank lines, 2 done before" 10 || fail "the matches were not marked"
send_keys Enter
wait_for_text "1 new bank line, 3 done before" 10 || fail "the service charge was not entered"
send_keys Enter
wait_for_text "Closing balance 928.00   Reconciled balance 928.00   Difference 0.00" 10 ||
  fail "the reconciled balance is not the closing balance"
send_keys Escape
wait_for_row 19 "Reconciled Balance +928\.00" 10 || fail "the register's reconciled balance is not 928.00"
wait_for_line "03-31 +SERVICE CHARGE +\* +12\.00 +943\.00" 5 || fail "no service charge in the register"
wait_for_line "03-31 +WIRE FEE +\* +15\.00 +928\.00" 5 || fail "no wire fee in the register"
send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not close the check register"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
[ "$(stat -c %s "$E2E_DIR/BANKSTMT.VMA")" = 256 ] || fail "BANKSTMT.VMA is not four records"

# The same from the shell, answering each question.
out=$(cd "$E2E_DIR/shell" && printf 'y\ny\ny\n' | "$velmor" reconcile march.csv 2>&1) || fail "velmor reconcile: $out"
grep -qF "Mark 2 entries reconciled? [y/N]" <<<"$out" || fail "velmor reconcile did not ask: $out"
grep -qF "Enter 2026-03-31 -15.00 WIRE FEE as a debit? [y/N]" <<<"$out" || fail "no question for the fee: $out"
tail -1 <<<"$out" | grep -qF "Closing balance 928.00   Reconciled balance 928.00   Difference 0.00" ||
  fail "velmor reconcile did not balance: $out"
cmp -s "$E2E_DIR/CHECKS.VMA" "$E2E_DIR/shell/CHECKS.VMA" || fail "the shell's register differs from the window's"
sum=$(md5sum <"$E2E_DIR/shell/CHECKS.VMA")
out=$(cd "$E2E_DIR/shell" && "$velmor" reconcile march.csv --yes 2>&1) || fail "a second velmor reconcile: $out"
grep -qF "4 done before" <<<"$out" || fail "the second import did not know the first: $out"
[ "$(md5sum <"$E2E_DIR/shell/CHECKS.VMA")" = "$sum" ] || fail "the second import changed the register"
echo "PASS"
