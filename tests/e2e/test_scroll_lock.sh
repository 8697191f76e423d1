#!/usr/bin/env bash
# F12 turns Scroll Lock on and off, and the " Scr" indicator on row 24
# changes as soon as the key is read, not at the next tick of the clock: just
# after the clock has changed, F12 must show its indicator while the clock
# still shows that second. A program that shows it at the tick never does;
# a loaded machine may miss a second, so three tries are given.
# Run as: bash test_scroll_lock.sh <path-to-VMA> <source-dir>
set -uo pipefail
vma=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib.sh"
e2e_init
export LC_ALL=C.UTF-8

start_main_screen "$vma"
clock() { screen_row 1 | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}'; }
indicator() { local row; row=$(screen_row 24); echo "${row:32:4}"; }

# toggle WANT: F12 right after a tick, until the indicator reads WANT.
toggle() {
  local want=$1 before shown
  before=$(clock)
  for _ in $(seq 40); do [ "$(clock)" != "$before" ] && break; sleep 0.05; done
  before=$(clock)
  send_keys F12
  for _ in $(seq 100); do
    shown=$(screen_text)
    [ "$(printf '%s\n' "$shown" | sed -n 24p | cut -c33-36)" = "$want" ] && break
    sleep 0.02
  done
  [ "$(printf '%s\n' "$shown" | sed -n 24p | cut -c33-36)" = "$want" ] || fail "F12 did not make it '$want'"
  [ "$(printf '%s\n' "$shown" | sed -n 1p | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}')" = "$before" ]
}

for state in " Scr" "    "; do
  done_it=""
  for attempt in 1 2 3; do
    if toggle "$state"; then done_it=1; break; fi
    # Shown, but only with the next second: back to where it was and again.
    send_keys F12
    other=$([ "$state" = " Scr" ] && echo "    " || echo " Scr")
    for _ in $(seq 100); do [ "$(indicator)" = "$other" ] && break; sleep 0.02; done
  done
  [ -n "$done_it" ] || fail "'$state' came only with the clock's tick"
done

send_keys Escape
wait_for_text "Quit to DOS (Y/N)?" 5 || fail "no quit prompt"
send_keys y
wait_for_exit 10 || fail "program did not end"
echo "PASS"
