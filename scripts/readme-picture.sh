#!/usr/bin/env bash
# Makes docs/main-screen.png, the README's picture of the main screen, from a
# real run: the demo company built for a fixed day, the real VMA started on it
# in a private tmux server, the pane captured with its colours, turned back
# into the PC's screen image (tools/screen_image.py) and drawn with the PC's
# font by ansilove.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" picture
"$root/scripts/build.sh" VMA setup manual demogen
day=2026-06-15
work=$(mktemp -d /tmp/vma-picture.XXXXXX)
socket="vma-picture-$$"
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/company"
cp "$root"/data/* "$root/build/VMA" "$work/company/"
"$root/build/demogen" build "$work/company" --end "$day" >/dev/null

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=xterm-256color
tmux -L "$socket" -f /dev/null new-session -d -s picture -x 80 -y 25 \
  "cd '$work/company' && TERM=$term LANG=C.UTF-8 ./VMA"
tmux -L "$socket" set -g status off
wait_for() {
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p -t picture | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "readme-picture: the screen never showed: $1" >&2
  exit 1
}
keys() { for k in "$@"; do tmux -L "$socket" send-keys -t picture "$k"; done; }
wait_for "Velmor Accounting"
keys Enter
wait_for "F9=VelLink"
# The program's own date and time: the demo's last day, not the machine's.
keys C-d
wait_for "Set System Date"
keys C-y
tmux -L "$socket" send-keys -t picture -l "${day:5:2}-${day:8:2}-${day:2:2}"
keys Enter
wait_for "${day:5:2}-${day:8:2}-${day:2:2}"
keys C-t
wait_for "Set System Time"
keys C-y
tmux -L "$socket" send-keys -t picture -l "10:42:00"
keys Enter
wait_for "10:42:0"
tmux -L "$socket" capture-pane -e -p -t picture | python3 "$root/tools/screen_image.py" >"$work/screen.bin"
mkdir -p "$root/docs"
ansilove -q -t bin -c 80 -b 9 -o "$root/docs/main-screen.png" "$work/screen.bin"
keys Escape
wait_for "Quit to DOS"
keys Y
echo "readme-picture: docs/main-screen.png"
