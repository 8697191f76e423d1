#!/usr/bin/env bash
# One VMA per company directory: while one runs, a second VMA and setup are
# refused with one line on the shell's screen that names the VMA running
# and exit status 1 and 4, and the first one's files are left exactly as
# they were; deleting the lock file lets no second VMA in either, and
# velmor export is refused with the same name. Once it has ended, the
# directory is free again. While setup runs, velmor vma gives the same
# refusal (never the system's "Text file busy"). A lock file another user
# may not read is a refusal for the export, never a reason to go on.
# Run as: bash test_company_lock.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
setup=$(dirname "$vma")/setup
velmor=$(dirname "$vma")/velmor
source "$(dirname "$0")/lib.sh"
e2e_init

cp "$vma" "$E2E_DIR/VMA"
start_main_screen "$E2E_DIR/VMA"
send_keys Left i
wait_for_text "Credit" 5 || fail "no account window"
type_text "Harbor Cafe"
send_keys F3
wait_for_text "Harbor Cafe" 5 || fail "customer not listed"
wait_for_settled 10 || fail "the new customer never reached the files"
sums() { (cd "$E2E_DIR" && find . -maxdepth 1 -type f ! -name exitcode ! -name .vma.lock -print0 | sort -z | xargs -0 md5sum); }
before=$(sums)

# The second ones run from a shell in a window of their own.
e2e_tmux new-window -t "$E2E_SESSION" -n second "cd '$E2E_DIR' && TERM=$E2E_TERM LANG=C.UTF-8 PS1='$ ' sh -i"
second() {
  local program=$1 out=$2
  e2e_tmux send-keys -t "$E2E_SESSION:second" -l -- "'$program'; echo $out=\$? > $out"
  e2e_tmux send-keys -t "$E2E_SESSION:second" Enter
  local end=$(($(date +%s) + E2E_MIN_WAIT))
  while [ ! -s "$E2E_DIR/$out" ] && [ "$(date +%s)" -lt "$end" ]; do sleep 0.1; done
  [ -s "$E2E_DIR/$out" ] || fail "$program did not end"
}
second "$E2E_DIR/VMA" vma2
second "$setup" setup2
screen=$(e2e_tmux capture-pane -p -t "$E2E_SESSION:second")
[ "$(grep -c "^VMA (process [0-9]*) is already running in this directory" <<<"$screen")" = 2 ] || {
  echo "$screen" >&2
  fail "no refusal line naming the VMA for both"
}
[ "$(cat "$E2E_DIR/vma2")" = vma2=1 ] || fail "the second VMA's status: $(cat "$E2E_DIR/vma2")"
[ "$(cat "$E2E_DIR/setup2")" = setup2=4 ] || fail "setup's status: $(cat "$E2E_DIR/setup2")"
rm -f "$E2E_DIR"/vma2 "$E2E_DIR"/setup2
[ "$(sums)" = "$before" ] || { diff <(echo "$before") <(sums) >&2; fail "the first VMA's files were changed"; }

out=$(cd "$E2E_DIR" && "$velmor" export journal - 2>&1) && fail "an export beside the running VMA: $out"
grep -q "^velmor: VMA (process [0-9]*) is already running in this directory; export when it has ended" <<<"$out" ||
  fail "the export's refusal: $out"

# The lock file deleted under the running VMA: the directory stays locked.
rm "$E2E_DIR/.vma.lock"
second "$E2E_DIR/VMA" vma3
[ "$(cat "$E2E_DIR/vma3")" = vma3=1 ] || fail "a VMA beside the first once the lock file was deleted"
rm -f "$E2E_DIR"/vma3
[ "$(sums)" = "$before" ] || { diff <(echo "$before") <(sums) >&2; fail "the first VMA's files were changed"; }

# The first one still works, and ends as usual.
e2e_tmux select-window -t "$E2E_SESSION:0"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "VMA did not end"
[ "$(exit_code)" = 0 ] || fail "exit status $(exit_code)"

# Free again: a new VMA starts.
start_main_screen "$E2E_DIR/VMA"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "VMA did not end"

# While setup runs (it holds VMA open to write its settings), velmor vma
# gives the program's own refusal.
e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1
start_program "$setup"
wait_for_text "Quit & Save Changes" 10 || fail "no setup menu"
out=$(cd "$E2E_DIR" && "$velmor" vma 2>&1) && fail "velmor vma beside setup: $out"
grep -q "^velmor: setup (process [0-9]*) is already running in this directory$" <<<"$out" ||
  fail "velmor vma's refusal beside setup: $out"
send_keys q
wait_for_exit 10 || fail "setup did not end"

# A lock file that is there but may not be read (made private by another
# user): the export is refused, and exports nothing.
chmod 755 "$E2E_DIR"
chmod 600 "$E2E_DIR/.vma.lock"
if [ "$(id -u)" = 0 ]; then
  as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
else
  chmod 000 "$E2E_DIR/.vma.lock"
  as_other() { "$@"; }
fi
out=$(cd "$E2E_DIR" && as_other "$velmor" export journal - 2>&1) && fail "an export without the lock: $out"
grep -q "^velmor: cannot take the company's lock, so nothing is exported: .vma.lock cannot be read" <<<"$out" ||
  fail "the export's refusal of a lock it cannot take: $out"
echo "PASS"
