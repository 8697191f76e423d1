#!/usr/bin/env bash
# Makes docs/reversal-payments.png, the picture of the window of an account's
# payments of the year (R on the account panel), from a real run: the demo
# company built for a fixed day, on whose 14th a payment was typed to the
# wrong customer and taken back. The real VMA is started on it in a private
# tmux server, the account found with Q and its payments window opened; the
# pane is captured with its colours and drawn with the PC's font as
# scripts/readme-picture.sh draws the main screen.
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

# The customer of the last payment taken back (on a 14th of the demo's):
# the journal record (71 bytes) whose reversal mark, at offset 65, is a
# payment's ("P"); its account number is at offset 21.
account=$(python3 - "$work/company" <<'EOF'
import glob, os, sys
def day(path):
    name = os.path.basename(path)
    return name[6:8] + name[2:6]
found = ""
for path in sorted(glob.glob(os.path.join(sys.argv[1], "RC??????.VMA")), key=day):
    data = open(path, "rb").read()
    for at in range(0, len(data) - 70, 71):
        if data[at + 65] == ord("P"):
            found = str(int.from_bytes(data[at + 21:at + 23], "little"))
print(found)
EOF
)
[ -n "$account" ] || { echo "reversal-picture: the demo took no payment back" >&2; exit 1; }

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
  echo "reversal-picture: the screen never showed: $1" >&2
  exit 1
}
keys() { for k in "$@"; do tmux -L "$socket" send-keys -t picture "$k"; done; }
wait_for "Velmor Accounting"
keys Enter
wait_for "F9=VelLink"
# The program's own date: the demo's last day, not the machine's.
keys C-d
wait_for "Set System Date"
keys C-y
tmux -L "$socket" send-keys -t picture -l "${day:5:2}-${day:8:2}-${day:2:2}"
keys Enter
wait_for "${day:5:2}-${day:8:2}-${day:2:2}"
keys Left q
wait_for "Customer #"
tmux -L "$socket" send-keys -t picture -l "$account"
keys Enter
wait_for_no() {
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p -t picture | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  echo "reversal-picture: the screen kept showing: $1" >&2
  exit 1
}
wait_for_no "Customer #"
keys r
wait_for "Payments of This Year"
wait_for "Reversed"
tmux -L "$socket" capture-pane -e -p -t picture | python3 "$root/tools/screen_image.py" >"$work/screen.bin"
mkdir -p "$root/docs"
ansilove -q -t bin -c 80 -b 9 -o "$root/docs/reversal-payments.png" "$work/screen.bin"
keys Escape
wait_for_no "Payments of This Year"
keys Escape
wait_for "Quit to DOS"
keys Y
echo "reversal-picture: docs/reversal-payments.png (customer $account)"
