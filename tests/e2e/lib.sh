# Helpers for end-to-end tests that drive a real binary in a terminal: a
# private tmux server with one 80x25 pane, keys sent by name, the screen read
# back as text (or with attributes), waits that poll the screen instead of
# sleeping, and the program's exit code.
#
# Use:  source "$(dirname "$0")/lib.sh"
#       e2e_init                      # temp dir $E2E_DIR, cleanup on exit
#       start_program /path/to/VMA    # runs it in $E2E_DIR, 80x25
#       wait_for_text "F1=Help" || fail "no main screen"
#       send_keys F1 Escape Right M-s S-F1 C-F1 Enter
#       type_text "Smith"
#       wait_for_exit; [ "$(exit_code)" = 0 ] || fail "bad exit"
#
# Key names are tmux's: F1..F12, S-F1 (Shift), C-F1 (Ctrl), M-F1 and M-s
# (Alt), Escape, Enter, Tab, BTab, BSpace, Up, Down, Left, Right, Home, End,
# PPage, NPage, IC (Insert), DC (Delete), C-a..C-z, or a single character.

E2E_TERM=${E2E_TERM:-tmux-256color}
infocmp "$E2E_TERM" >/dev/null 2>&1 || E2E_TERM=xterm-256color
E2E_SOCKET="vma-e2e-$$"
E2E_SESSION="vma"
E2E_DIR=""
# Longer than the program's escape time, so that Esc is seen alone.
E2E_ESC_PAUSE=${E2E_ESC_PAUSE:-0.15}

e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" "$@"; }

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  [ -n "$E2E_DIR" ] && [ -z "${E2E_KEEP:-}" ] && rm -rf "$E2E_DIR"
  return 0
}

# Makes the test's temp directory ($E2E_DIR) and removes it at exit (unless
# E2E_KEEP is set).
e2e_init() {
  E2E_DIR=$(mktemp -d /tmp/vma-e2e.XXXXXX)
  cat >"$E2E_DIR/tmux.conf" <<EOF
set -g default-terminal "$E2E_TERM"
set -g escape-time 0
set -g status off
set -g remain-on-exit on
set -g history-limit 0
EOF
  trap e2e_cleanup EXIT
}

# start_program PROGRAM [COLS ROWS]: runs PROGRAM in $E2E_DIR in a fresh
# pane (80x25 unless given); its exit code lands in $E2E_DIR/exitcode.
start_program() {
  local program=$1 cols=${2:-80} rows=${3:-25}
  rm -f "$E2E_DIR/exitcode"
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" \
    "cd '$E2E_DIR' && TERM=$E2E_TERM LANG=C.UTF-8 sh -c '\"$program\"; echo EXIT=\$? > exitcode'"
}

# Runs a shell command line in the pane instead (for tests that need the
# shell's screen around the program).
start_shell() {
  local cols=${1:-80} rows=${2:-25}
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" \
    "cd '$E2E_DIR' && TERM=$E2E_TERM LANG=C.UTF-8 PS1='$ ' sh -i"
}

# send_keys KEY...: one tmux call per key, so that no two keys arrive as one
# escape sequence; Escape is followed by a pause longer than the escape time.
send_keys() {
  local key
  for key in "$@"; do
    e2e_tmux send-keys -t "$E2E_SESSION" "$key"
    [ "$key" = Escape ] && sleep "$E2E_ESC_PAUSE"
  done
  return 0
}

# type_text TEXT: the characters of TEXT, literally.
type_text() { e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"; }

resize_terminal() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

# The screen as text, one line per row.
screen_text() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }
# The screen with attributes as SGR escape sequences.
screen_attrs() { e2e_tmux capture-pane -p -e -t "$E2E_SESSION"; }
# screen_row N: row N (1-based) as text.
screen_row() { screen_text | sed -n "${1}p"; }
# The cursor as "row col" (1-based) and whether it shows (1 or 0).
cursor_pos() {
  local y x
  read -r y x < <(e2e_tmux display -p -t "$E2E_SESSION" '#{cursor_y} #{cursor_x}')
  echo "$((y + 1)) $((x + 1))"
}
cursor_shown() { e2e_tmux display -p -t "$E2E_SESSION" '#{cursor_flag}'; }

# wait_for_text TEXT [SECONDS]: polls until the screen shows TEXT.
wait_for_text() {
  local text=$1 timeout=${2:-10} end
  end=$(($(date +%s%N) + timeout * 1000000000))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    screen_text | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  screen_text >&2
  return 1
}

# wait_for_no_text TEXT [SECONDS]: polls until TEXT is gone.
wait_for_no_text() {
  local text=$1 timeout=${2:-10} end
  end=$(($(date +%s%N) + timeout * 1000000000))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    screen_text | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  echo "timed out waiting for the screen to lose: $text" >&2
  screen_text >&2
  return 1
}

# wait_for_exit [SECONDS]: polls until the program has ended.
wait_for_exit() {
  local timeout=${1:-10} end
  end=$(($(date +%s%N) + timeout * 1000000000))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ -s "$E2E_DIR/exitcode" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for the program to end" >&2
  screen_text >&2
  return 1
}

# The program's exit code (after wait_for_exit).
exit_code() { sed -n 's/^EXIT=//p' "$E2E_DIR/exitcode"; }

# The process id of the program (the child of the pane's shell).
program_pid() {
  local shell
  shell=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  cat "/proc/$shell/task/$shell/children" 2>/dev/null | awk '{print $1}'
}

# wait_for_line REGEX [SECONDS]: polls until a row of the screen matches the
# extended regular expression REGEX, then prints that row.
wait_for_line() {
  local regex=$1 timeout=${2:-10} end row
  end=$(($(date +%s%N) + timeout * 1000000000))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    row=$(screen_text | grep -E -- "$regex" | head -1)
    [ -n "$row" ] && { printf '%s\n' "$row"; return 0; }
    sleep 0.05
  done
  echo "timed out waiting for a row matching: $regex" >&2
  screen_text >&2
  return 1
}

# set_program_date MM-DD-YY: sets the program's own date with Ctrl-D (the
# machine's clock is not touched), so that dated checks hold on any day.
set_program_date() {
  send_keys C-d
  wait_for_text " Set System Date " 10 || fail "no date window"
  send_keys C-y
  type_text "$1"
  send_keys Enter
  wait_for_no_text " Set System Date " 10 || fail "date $1 refused"
  wait_for_text "${1%-*}" 10 || fail "date $1 not shown"
}

fail() {
  echo "FAIL: $*" >&2
  screen_text >&2 2>/dev/null
  exit 1
}

# start_main_screen VMA: starts VMA in $E2E_DIR (ending a program left
# from before), passes the banner with a key and waits for the main screen.
start_main_screen() {
  e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1 || true
  start_program "$1"
  wait_for_text "Velmor Accounting" 10 || fail "no banner"
  send_keys Enter
  wait_for_text "F9=VelLink" 10 || fail "no main screen"
}
