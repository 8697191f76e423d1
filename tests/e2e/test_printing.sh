#!/usr/bin/env bash
# A report printed to a spooler command that takes its time (LPT2=|sleep 15):
# the program never freezes while it waits. The clock on row 1 keeps
# ticking, Esc brings up the pause prompt while the command still runs (the
# time from the key to the prompt is shown), Y waits on, and N gives the job
# up and stops the command, with the reports menu back.
# Run as: bash test_printing.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init

printf 'LPT2=|sleep 15\n' >"$E2E_DIR/LPT.CFG"
start_main_screen "$vma"
send_keys C-p
wait_for_text "^Print → LPT2" 5 || fail "Ctrl-P did not step to LPT2"

clock() { screen_row 1 | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

send_keys F3
wait_for_text "B=Customer List" 10 || fail "no reports menu"
send_keys b
wait_for_text "Group #" 10 || fail "no group prompt"
send_keys Enter
# The list of no customers is printed at once; the command then runs.
sleep 0.5
first=$(clock)
ticked=""
for _ in $(seq 60); do
  sleep 0.1
  [ "$(clock)" != "$first" ] && { ticked=1; break; }
done
[ -n "$ticked" ] || fail "the clock stood still while the spooler ran"

# Esc to the prompt, three times (Y waits on). A program frozen until the
# job ends would answer the first Esc only once the command is gone, so the
# command must still run then; the times are shown, never judged: a loaded
# machine makes them long.
for attempt in 1 2 3; do
  start=$(now_ms)
  e2e_tmux send-keys -t "$E2E_SESSION" Escape
  wait_for_text "Printing/Filing Paused - Continue (Y/N)?" 10 || fail "Esc brought no pause prompt"
  echo "Esc to the pause prompt: $(($(now_ms) - start)) ms"
  if [ "$attempt" = 1 ]; then
    [ -n "$(pgrep -P "$(program_pid)" 2>/dev/null)" ] || fail "the pause prompt came only after the spooler command"
  fi
  [ "$attempt" = 3 ] && break
  send_keys y
  wait_for_no_text "Printing/Filing Paused" 5 || fail "Y did not take the prompt down"
  sleep 0.3
done

send_keys n
wait_for_no_text "Printing/Filing Paused" 5 || fail "N did not take the prompt down"
wait_for_text "B=Customer List" 5 || fail "the menu did not come back after N"
# The command was stopped with its job: nothing of it runs on.
pid=$(program_pid)
[ -z "$(pgrep -P "$pid" 2>/dev/null)" ] || fail "the spooler command still runs"

send_keys Escape
wait_for_text "F9=VelLink" 5 || fail "Esc did not close the menu"
send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
echo "PASS"
