# The common part of the scripts that make the pictures in docs/ from a real
# run: the demo company built for a fixed day, the real VMA started on it in
# a private tmux server, keys typed and the screen waited for, the pane
# captured with its colours, turned back into the PC's screen image
# (tools/screen_image.py) and drawn with the PC's font by ansilove.
#
# Sourced by a script that has set picture_name (its messages' name).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
day=2026-06-15

picture_cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}

# The tools, the programs named, and the demo company in $work/company.
picture_demo() {
  "$root/scripts/install-deps.sh" picture
  "$root/scripts/build.sh" "$@"
  work=$(mktemp -d "/tmp/vma-$picture_name.XXXXXX")
  socket="vma-$picture_name-$$"
  trap picture_cleanup EXIT
  mkdir "$work/company"
  cp "$root"/data/* "$root/build/VMA" "$work/company/"
  "$root/build/demogen" build "$work/company" --end "$day" >/dev/null
}

start_vma() {
  local term=tmux-256color
  infocmp "$term" >/dev/null 2>&1 || term=xterm-256color
  tmux -L "$socket" -f /dev/null new-session -d -s picture -x 80 -y 25 \
    "cd '$work/company' && TERM=$term LANG=C.UTF-8 ./VMA"
  tmux -L "$socket" set -g status off
}

wait_for() {
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p -t picture | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "$picture_name: the screen never showed: $1" >&2
  tmux -L "$socket" capture-pane -p -t picture >&2
  exit 1
}

wait_for_no() {
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p -t picture | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  echo "$picture_name: the screen kept showing: $1" >&2
  exit 1
}

keys() { for k in "$@"; do tmux -L "$socket" send-keys -t picture "$k"; done; }
text() { tmux -L "$socket" send-keys -t picture -l "$1"; }

# Past the banner to the main screen, the program's own date set to the
# demo's last day, not the machine's.
open_on_day() {
  wait_for "Velmor Accounting"
  keys Enter
  wait_for "F9=VelLink"
  keys C-d
  wait_for "Set System Date"
  keys C-y
  text "${day:5:2}-${day:8:2}-${day:2:2}"
  keys Enter
  wait_for "${day:5:2}-${day:8:2}-${day:2:2}"
}

# The screen as it is now, as docs/NAME.
picture() {
  tmux -L "$socket" capture-pane -e -p -t picture | python3 "$root/tools/screen_image.py" >"$work/screen.bin"
  mkdir -p "$root/docs"
  ansilove -q -t bin -c 80 -b 9 -o "$root/docs/$1" "$work/screen.bin"
  echo "$picture_name: docs/$1"
}

# From the main screen, the quit question answered.
quit_vma() {
  keys Escape
  wait_for "Quit to DOS"
  keys Y
}
