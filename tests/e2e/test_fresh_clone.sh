#!/usr/bin/env bash
# A new user's first hour, on a fresh clone of the current HEAD, in a real
# terminal: the programs built and installed into a temporary prefix, a new
# company made with the installed velmor and started, then ./scripts/demo.sh:
# the demo company's customer panel lists at least 30 accounts, and the
# general ledger, the aging report and the inventory reports printed to Disk
# are not empty, and the demo's backups share their unchanged files.
# Run as: bash test_fresh_clone.sh <path-to-VMA> <source-dir>
set -uo pipefail
src=$2
source "$(dirname "$0")/lib.sh"
e2e_init

if ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "SKIP: $src is no git checkout, there is nothing to clone"
  exit 77
fi
clone="$E2E_DIR/clone"
prefix="$E2E_DIR/prefix"
git clone -q --no-checkout "$src" "$clone" || fail "clone"
git -C "$clone" checkout -q "$(git -C "$src" rev-parse HEAD)" || fail "checkout of HEAD"

start_shell 80 25
wait_for_text '$' 10 || fail "no shell"
run_in_shell() {
  type_text "$1"
  send_keys Enter
}

# Build and install, as the README says (the log keeps the pane readable).
# The quotes keep the typed command from showing the words waited for.
run_in_shell "cd '$clone' && ./scripts/build.sh VMA setup manual velmor demogen >'$E2E_DIR/build.log' 2>&1 && cmake --install build --prefix '$prefix' --strip >'$E2E_DIR/install.log' 2>&1 && echo 'INSTALL'-OK || echo 'INSTALL'-FAILED"
wait_for_line '^INSTALL-(OK|FAILED)' 1500 >/dev/null || fail "the build did not end"
screen_text | grep -q '^INSTALL-OK' || { tail -n 20 "$E2E_DIR/build.log" "$E2E_DIR/install.log" >&2; fail "build or install failed"; }
[ "$(ls "$prefix/bin")" = velmor ] || fail "the prefix's bin holds: $(ls "$prefix/bin")"

# A new company in one command, then its own VMA, started by velmor.
run_in_shell "clear; '$prefix/bin/velmor' new '$E2E_DIR/shop'"
wait_for_text "Run setup first" 10 || fail "velmor new did not say to run setup first"
run_in_shell "cd '$E2E_DIR/shop' && '$prefix/bin/velmor' setup"
wait_for_text " Installation " 10 || fail "setup did not start"
send_keys Q
wait_for_no_text " Installation " 10 || fail "setup did not end"
run_in_shell "'$prefix/bin/velmor' vma"
wait_for_text "Velmor Accounting" 10 || fail "no banner"
send_keys Enter
wait_for_text "F9=VelLink" 10 || fail "no main screen in the new company"
wait_for_line 'Non-Active Account' 10 >/dev/null || fail "no account panel"
send_keys Escape
wait_for_text "Quit to DOS" 10 || fail "no quit question"
send_keys Y
wait_for_shell_program_end 10 || fail "VMA did not end"
[ -s "$E2E_DIR/shop/VMA.ENV" ] && [ -e "$E2E_DIR/shop/CUSTOMER.VMA" ] || fail "the new company has no data files"

# The demo company.
run_in_shell "clear; cd '$clone' && ./scripts/demo.sh"
wait_for_text "Velmor Accounting" 600 || fail "demo.sh did not start VMA"
send_keys Enter
wait_for_text "F9=VelLink" 30 || fail "no main screen in the demo"
row=$(wait_for_line 'Entry # +[0-9]+ of +[0-9]+ +Entry # +[0-9]+ of +[0-9]+' 10) || fail "no entry counts"
customers=$(sed -E 's/.*of +([0-9]+) *$/\1/' <<<"$row")
[ "$customers" -ge 30 ] || fail "the customer panel lists $customers accounts"
wait_for_text "Disk" 5 || fail "the demo does not print to Disk"

# Reports to Disk: the general ledger of a year the demo has worked through,
# the aging report, and the four inventory reports.
year=$(date -d '10 days ago' +%y)
send_keys F3
wait_for_text " Reports " 10 || fail "no reports menu"
send_keys K
wait_for_text "Year to Print" 10 || fail "no year question"
send_keys C-y
type_text "$year"
send_keys Enter
wait_for_text "Quarter to Print" 10 || fail "no quarter question"
send_keys C-y 0 Enter
wait_for_text "Balance" 10 || fail "no balance question"
send_keys Enter
# A key pressed while a report is filed would pause it: each report is
# waited for until its "Printing" caption, which replaces the last question,
# and the "Filing to" notice that follows it are gone again.
wait_for_filed() {
  wait_for_no_text "$1" 30 || fail "$2 did not start"
  local end=$(($(date +%s) + 120))
  while screen_text | grep -qE 'Printing|Filing to'; do
    [ "$(date +%s)" -lt "$end" ] || fail "$2 did not end"
    sleep 0.1
  done
}
wait_for_filed "Balance" "the general ledger"
send_keys A
wait_for_text "Group #" 10 || fail "no group question"
send_keys Enter
wait_for_text "Reset for new year" 10 || fail "no reset question"
send_keys N
wait_for_filed "Reset for new year" "the aging report"
for report in G H I J; do
  send_keys "$report"
  wait_for_text "Supplier #" 10 || fail "no supplier question for $report"
  send_keys Enter
  [ "$report" = I ] && { wait_for_text "Reset for new year" 10 || fail "no reset question"; send_keys N; }
  wait_for_filed "Supplier #" "report $report"
done
send_keys Escape
wait_for_no_text " Reports " 10 || fail "the menu did not close"
# While VMA runs, the export keeps out of the company; once it has ended the
# installed velmor exports the demo.
(cd "$clone/demo" && "$prefix/bin/velmor" export journal >/dev/null 2>"$E2E_DIR/export.err")
[ $? = 1 ] && grep -q "running" "$E2E_DIR/export.err" || fail "export beside a running VMA: $(cat "$E2E_DIR/export.err")"
send_keys Escape
wait_for_text "Quit to DOS" 10 || fail "no quit question"
send_keys Y
wait_for_shell_program_end 10 || fail "VMA did not end"
(cd "$clone/demo" && "$prefix/bin/velmor" export journal "$E2E_DIR/demo.journal") || fail "export of the demo"
transactions=$(grep -c '^20[0-9][0-9]-' "$E2E_DIR/demo.journal")
[ "$transactions" -gt 1000 ] || fail "the demo's journal holds $transactions transactions"

# The demo's daily backups share what did not change from one day to the
# next, as in any company: each file of a past day is one file on the disk.
shared=$(find "$clone/demo/BACKUP" -type f -links +1 | wc -l)
[ "$shared" -gt 0 ] || fail "the demo's backups share no file: $(du -sh "$clone/demo/BACKUP")"
archive="$clone/demo/ARCHIVE"
for file in "LEDGER$year" AGING INVENTRY ORDER SALES PRICES; do
  [ -s "$archive/$file.TXT" ] || fail "$file.TXT is missing or empty"
done
entries=$(grep -ac '^[0-9][0-9]-[0-9][0-9]-[0-9][0-9] ' "$archive/LEDGER$year.TXT")
[ "$entries" -gt 50 ] || fail "the general ledger has $entries entries"
accounts=$(grep -aE '^[0-9]{5} ' "$archive/AGING.TXT" | grep -vc '^00000')
[ "$accounts" -ge 30 ] || fail "the aging report lists $accounts accounts"
items=$(grep -acE '^ +[0-9]+\. ' "$archive/INVENTRY.TXT")
[ "$items" -ge 30 ] || fail "the inventory list has $items items"
echo "fresh clone: installed, new company started, demo with $customers customers;" \
  "ledger $entries entries, aging $accounts accounts, inventory $items items;" \
  "$transactions transactions exported"
