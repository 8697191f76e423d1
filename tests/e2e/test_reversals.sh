#!/usr/bin/env bash
# A newcomer's mistake put right: 500.00 paid to the wrong customer by
# mistake, taken back with R on the account panel, and paid to the right
# one. Both accounts' aging to the cent in the aging report, the day's
# receipts report with the payment, its reversal and the payment again,
# and the journal that velmor exports read by hledger, whose payments
# total the report's and whose reversal names the payment it takes back.
# Run as: bash test_reversals.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
velmor=$(dirname "$vma")/velmor
source "$(dirname "$0")/lib.sh"
e2e_init
export LC_ALL=C.UTF-8
command -v hledger >/dev/null || fail "hledger is not installed (scripts/install-deps.sh installs it)"
# The company's own VMA makes the directory one that velmor exports.
cp "$vma" "$E2E_DIR/VMA"

# wait_for_cursor ROW COL: the field editor's cursor is there.
wait_for_cursor() {
  local end
  end=$(e2e_deadline)
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ "$(cursor_pos)" = "$1 $2" ] && return 0
    sleep 0.05
  done
  fail "the cursor is not at row $1 column $2 but at $(cursor_pos)"
}
# field ROW COL TEXT: the field at ROW, COL emptied and TEXT typed.
field() {
  wait_for_cursor "$1" "$2"
  send_keys C-y
  type_text "$3"
}
# add_customer NAME DUE DUE60 DUE90: the aging buckets set by the Manager
# in the Credit Information window (credit limit 5000.00).
add_customer() {
  send_keys i
  wait_for_text "Customer #0000" 5 || fail "no account window"
  type_text "$1"
  send_keys Enter Enter Enter Enter Enter Enter Enter Enter Enter
  field 13 27 5000; send_keys Enter
  field 14 27 "$2"; send_keys Enter Enter
  field 16 27 "$3"; send_keys Enter
  field 17 27 "$4"; send_keys F3
  wait_for_text "$1" 5 || fail "$1 not listed"
}
# pay NUMBER AMOUNT: a payment by the customer's check 1234.
pay() {
  send_keys p
  wait_for_text "Customer #" 5 || fail "no account number asked"
  type_text "$1"; send_keys Enter
  wait_for_text "Payment \$" 5 || fail "no payment window"
  field 8 34 "$2"; send_keys Enter
  field 8 53 1234; send_keys F3
  wait_for_no_text "Payment \$" 5 || fail "the payment was not saved"
}

start_main_screen "$E2E_DIR/VMA"
set_program_date 03-14-26
send_keys Left   # the account panel
add_customer "adams supply" 700 0 0
add_customer "baker tools" 300 200 100
pay 2 500    # baker's, by mistake

send_keys r      # baker is still selected
wait_for_text "Payments of This Year" 5 || fail "no payments window"
wait_for_text "baker tools" 5 || fail "the window does not name the account"
wait_for_text "03-14-26   1234        500.00" 5 || fail "the payment is not listed"
send_keys Enter
wait_for_text "Reverse Payment (Y/N)?" 5 || fail "no question"
send_keys y
wait_for_no_text "Payments of This Year" 5 || fail "the window stayed"
send_keys r
wait_for_text "03-14-26   1234        500.00  Reversed" 5 || fail "the payment is not marked as taken back"
send_keys Enter
wait_for_text "Payment Reversed Already - Press any key" 5 || fail "a second reversal was not refused"
send_keys Enter Escape
wait_for_no_text "Payments of This Year" 5 || fail "the window stayed"
pay 1 500    # adams's, as it should have been

send_keys C-p C-p C-p C-p
wait_for_text "^Print → Disk" 5 || fail "Ctrl-P did not reach Disk"
send_keys F3
wait_for_text " Reports " 5 || fail "no reports menu"
send_keys a
wait_for_text "Group #" 5 || fail "no group prompt"
send_keys Enter
wait_for_text "(Y/N)?" 5 || fail "no year-end question"
send_keys n
wait_for_file_written "$E2E_DIR/AGING.TXT" || fail "AGING.TXT was not written"
wait_for_text "A=Aging Report" 5 || fail "the menu did not come back"
send_keys p
wait_for_text "Date (mm-dd-yy)" 5 || fail "no date prompt"
send_keys Enter
wait_for_file_written "$E2E_DIR/RC031426.TXT" || fail "the daily report was not written"
wait_for_text "P=Daily Receipts" 5 || fail "the menu did not come back"
send_keys Escape Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"

# Aging: current, 30, 60, 90 days, the balance.
aging=$(tr -d '\r' <"$E2E_DIR/AGING.TXT")
grep -qE "^00001 +adams supply +200\.00 +0\.00 +0\.00 +0\.00 +200\.00 " <<<"$aging" ||
  fail "adams's aging is not 200.00 current: $(grep adams <<<"$aging")"
grep -qE "^00002 +baker tools +300\.00 +0\.00 +200\.00 +100\.00 +600\.00 " <<<"$aging" ||
  fail "baker's aging is not as before the mistake: $(grep baker <<<"$aging")"

# The day's receipts: the payment, its reversal and the payment again.
daily=$(tr -d '\r\017\022' <"$E2E_DIR/RC031426.TXT")
payments=$(grep -E "^Payment " <<<"$daily")
[ "$(wc -l <<<"$payments")" = 3 ] || fail "not three payment lines: $payments"
sed -n 1p <<<"$payments" | grep -qE "^Payment +00002 +1234 +500\.00$" || fail "no mistaken payment first: $payments"
sed -n 2p <<<"$payments" | grep -qE "^Payment +Reversal +00002 +1234 +-500\.00$" || fail "no reversal second: $payments"
sed -n 3p <<<"$payments" | grep -qE "^Payment +00001 +1234 +500\.00$" || fail "no right payment third: $payments"
report=$(grep -E "^Sub Totals - Payment" <<<"$daily" | grep -oE -- "-?[0-9]+\.[0-9][0-9]" | head -1)
[ "$report" = 500.00 ] || fail "the payments' sub-total is $report"

# The export, read by hledger.
(cd "$E2E_DIR" && "$velmor" export journal company.journal) || fail "velmor export journal failed"
journal=$E2E_DIR/company.journal
grep -qF "reversal of the payment of 2026-03-14, check 1234: payment received, customer 00002" "$journal" ||
  fail "the reversal does not name the payment and its check"
hledger -f "$journal" --strict check ordereddates || fail "hledger does not take the journal"
# The checks received wait to be deposited: the payment, its reversal and the payment again.
paid=$(hledger -f "$journal" balance -N -O csv assets:undeposited:checks | tail -1 | cut -d, -f2 | tr -d '"$')
[ "$paid" = 500.00 ] || fail "hledger's payments $paid, the daily report $report"
[ "$(hledger -f "$journal" register -O csv assets:undeposited:checks | tail -n +2 | wc -l)" = 3 ] ||
  fail "hledger does not list the three payments"
grep -qE "^2026-03-14 \(1234\) Reversal: " "$journal" || fail "the reversal is not described as one"
echo "PASS"
