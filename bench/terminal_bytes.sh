#!/usr/bin/env bash
# Measures what a full-screen program costs the terminal: the bytes it
# writes for each phase of keys (captured raw with tmux pipe-pane), and the
# CPU it uses while it sits idle (from /proc/<pid>/stat).
#
#   bench/terminal_bytes.sh PROGRAM [--dir DIR] [--ready TEXT] [--settle MS]
#                           [--idle SECONDS] [--cols N --rows N] [-- PHASE...]
#
# Each PHASE is a blank-separated list of tmux key names sent together, e.g.
#   bench/terminal_bytes.sh build/VMA --dir demo --ready F1=Help --idle 10 -- Right C-l
# prints the bytes of the start, of one Right arrow and of a Ctrl-L full
# repaint, then the idle CPU. A phase ends when no byte has come for the
# settle time (300 ms by default); the status clock writes a few bytes each
# second, which can fall into a phase.
set -euo pipefail

program=""
dir=""
ready=""
settle_ms=300
idle=0
cols=80
rows=25
phases=()
while [ $# -gt 0 ]; do
  case $1 in
    --dir) dir=$2; shift 2 ;;
    --ready) ready=$2; shift 2 ;;
    --settle) settle_ms=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --cols) cols=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    --) shift; phases=("$@"); break ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) program=$1; shift ;;
  esac
done
[ -n "$program" ] || { sed -n '2,14p' "$0" >&2; exit 2; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d /tmp/vma-bench.XXXXXX)
[ -n "$dir" ] || dir=$work/run
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
socket="vma-bench-$$"
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=xterm-256color
cat >"$work/tmux.conf" <<EOF
set -g default-terminal "$term"
set -g escape-time 0
set -g status off
EOF
t() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  t kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

out=$work/output
: >"$out"
# The pane starts with a shell that waits until the capture is in place, so
# that not a byte of the program's start is missed; then it becomes the
# program (exec), so the pane's process is the program itself.
t new-session -d -s bench -x "$cols" -y "$rows" \
  "cd '$dir' && while [ ! -e '$work/go' ]; do sleep 0.02; done; TERM=$term LANG=C.UTF-8 exec '$program'"
t pipe-pane -t bench -O "cat >> '$out'"
touch "$work/go"

size() { stat -c %s "$out"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits until the output has not grown for the settle time.
settle() {
  local last
  last=$(size)
  local since
  since=$(now_ms)
  while :; do
    sleep 0.05
    local s
    s=$(size)
    if [ "$s" != "$last" ]; then
      last=$s
      since=$(now_ms)
    elif [ $(($(now_ms) - since)) -ge "$settle_ms" ]; then
      return
    fi
  done
}

if [ -n "$ready" ]; then
  for _ in $(seq 200); do
    t capture-pane -p -t bench | grep -qF -- "$ready" && break
    sleep 0.05
  done
  t capture-pane -p -t bench | grep -qF -- "$ready" || { echo "never showed: $ready" >&2; exit 1; }
fi
settle
echo "startup_bytes=$(size)"

i=0
for phase in "${phases[@]}"; do
  i=$((i + 1))
  before=$(size)
  # shellcheck disable=SC2086
  t send-keys -t bench $phase
  settle
  echo "phase${i}_bytes=$(($(size) - before))  # $phase"
done

if [ "$idle" -gt 0 ]; then
  pid=$(t display -p -t bench '#{pane_pid}')
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  hz=$(getconf CLK_TCK)
  before_ticks=$(ticks)
  before_bytes=$(size)
  sleep "$idle"
  used=$(($(ticks) - before_ticks))
  echo "idle_seconds=$idle"
  echo "idle_cpu_ticks=$used  # of $((idle * hz)) (CLK_TCK=$hz)"
  echo "idle_cpu_percent=$(awk -v u="$used" -v s="$idle" -v h="$hz" 'BEGIN { printf "%.2f", 100 * u / (s * h) }')"
  echo "idle_bytes=$(($(size) - before_bytes))"
fi
