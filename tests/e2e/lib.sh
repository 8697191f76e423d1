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
#       row=$(wait_for_row 13 "Tot +9\.90") || fail "no total"
#       move_keys Down Down           # list movement: one key at a time
#       wait_for_exit; [ "$(exit_code)" = 0 ] || fail "bad exit"
#
# Every wait polls what it checks (the row, the cell, the file) and gives up
# only after E2E_MIN_WAIT seconds (30) or the longer time a call names, so a
# loaded machine makes a test slower, never red. Check a row or a cell with
# wait_for_row or wait_for_cell, not by reading the screen after waiting for
# another text: the program may not have drawn it yet.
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
# No wait gives up sooner than this many seconds.
E2E_MIN_WAIT=${E2E_MIN_WAIT:-30}

# e2e_deadline [SECONDS]: the end of a wait, in nanoseconds, never sooner
# than E2E_MIN_WAIT from now.
e2e_deadline() {
  local seconds=${1:-0}
  [ "$seconds" -ge "$E2E_MIN_WAIT" ] 2>/dev/null || seconds=$E2E_MIN_WAIT
  echo $(($(date +%s%N) + seconds * 1000000000))
}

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
  local text=$1 end
  end=$(e2e_deadline "${2:-}")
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
  local text=$1 end
  end=$(e2e_deadline "${2:-}")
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
  local end
  end=$(e2e_deadline "${1:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ -s "$E2E_DIR/exitcode" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for the program to end" >&2
  screen_text >&2
  return 1
}

# wait_for_shell_program_end [SECONDS]: polls until the program started from
# the pane's shell (start_shell) has ended: the shell has no child left. The
# screen alone cannot tell, since a question window hides the key line.
wait_for_shell_program_end() {
  local end
  end=$(e2e_deadline "${1:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ -z "$(program_pid)" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for the program to end" >&2
  screen_text >&2
  return 1
}

# wait_for_settled [SECONDS]: polls until the program's last change has
# reached every file: its intent log in $E2E_DIR is empty (or gone), as the
# program leaves it once it waits for a key after a change.
wait_for_settled() {
  local end
  end=$(e2e_deadline "${1:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ -s "$E2E_DIR/.vma.intent" ] || return 0
    sleep 0.05
  done
  echo "timed out waiting for the intent log to be emptied" >&2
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
  local regex=$1 end row
  end=$(e2e_deadline "${2:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    row=$(screen_text | grep -E -- "$regex" | head -1)
    [ -n "$row" ] && { printf '%s\n' "$row"; return 0; }
    sleep 0.05
  done
  echo "timed out waiting for a row matching: $regex" >&2
  screen_text >&2
  return 1
}

# wait_for_row N REGEX [SECONDS]: polls until row N (1-based) matches the
# extended regular expression REGEX, then prints the row.
wait_for_row() {
  local n=$1 regex=$2 end row
  end=$(e2e_deadline "${3:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    row=$(screen_row "$n")
    grep -qE -- "$regex" <<<"$row" && { printf '%s\n' "$row"; return 0; }
    sleep 0.05
  done
  echo "timed out waiting for row $n to match: $regex" >&2
  screen_text >&2
  return 1
}

# wait_for_cell ROW COL TEXT [SECONDS]: polls until the screen shows TEXT
# from ROW, COL (1-based; columns count characters, so run it in a UTF-8
# locale where the screen has line drawing).
wait_for_cell() {
  local r=$1 c=$2 text=$3 end row
  end=$(e2e_deadline "${4:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    row=$(screen_row "$r")
    [ "${row:$((c - 1)):${#text}}" = "$text" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for '$text' at row $r column $c" >&2
  screen_text >&2
  return 1
}

# Rows 2 to 25: row 1 holds the ticking clock.
screen_below_clock() { screen_text | sed 1d; }
# The screen below the clock once two readings a little apart agree, to
# compare with later.
settled_screen() {
  local a b
  b=$(screen_below_clock)
  while :; do
    sleep 0.2
    a=$b
    b=$(screen_below_clock)
    [ "$a" = "$b" ] && break
  done
  printf '%s\n' "$b"
}
# wait_for_screen TEXT [SECONDS]: polls until $(screen_below_clock) is TEXT.
wait_for_screen() {
  local text=$1 end
  end=$(e2e_deadline "${2:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    [ "$(screen_below_clock)" = "$text" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for the screen as it was before; it is:" >&2
  screen_text >&2
  return 1
}

# wait_for_file_text FILE TEXT [SECONDS]: polls until FILE holds TEXT (a
# fixed string), for a file the program writes while it goes on.
wait_for_file_text() {
  local file=$1 text=$2 end
  end=$(e2e_deadline "${3:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    grep -aqF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "timed out waiting for $file to hold: $text" >&2
  return 1
}

# wait_for_file_written FILE [SECONDS]: polls until the program has written
# FILE and closed it (a report filed to disk while the program goes on).
wait_for_file_written() {
  local file=$1 end pid path
  end=$(e2e_deadline "${2:-}")
  while [ "$(date +%s%N)" -lt "$end" ]; do
    if [ -s "$file" ]; then
      path=$(readlink -f -- "$file")
      pid=$(program_pid)
      [ -n "$pid" ] && find "/proc/$pid/fd" -lname "$path" 2>/dev/null | grep -q . || return 0
    fi
    sleep 0.05
  done
  echo "timed out waiting for the program to write and close $file" >&2
  return 1
}

# move_keys KEY...: list movement keys, one at a time. After each movement
# the program discards whatever was typed ahead, so each key waits until
# the screen (characters or colours) or the cursor has changed before the
# next is sent; use it only for keys that move something.
move_keys() {
  local key before end
  for key in "$@"; do
    before="$(screen_attrs)$(cursor_pos)"
    send_keys "$key"
    end=$(e2e_deadline)
    while [ "$(screen_attrs)$(cursor_pos)" = "$before" ]; do
      if [ "$(date +%s%N)" -ge "$end" ]; then
        echo "timed out waiting for $key to move something" >&2
        screen_text >&2
        return 1
      fi
      sleep 0.05
    done
  done
  return 0
}

# set_program_date MM-DD-YY [HH:MM:SS]: sets the program's own clock with
# Ctrl-T and Ctrl-D (the machine's clock is not touched) to that day, at noon
# unless a time is given, so that dated checks hold on any day and the day
# does not turn while the test runs.
set_program_date() {
  local time=${2:-12:00:00}
  send_keys C-t
  wait_for_text " Set System Time " || fail "no time window"
  send_keys C-y
  type_text "$time"
  send_keys Enter
  wait_for_no_text " Set System Time " || fail "time $time refused"
  send_keys C-d
  wait_for_text " Set System Date " || fail "no date window"
  send_keys C-y
  type_text "$1"
  send_keys Enter
  wait_for_no_text " Set System Date " || fail "date $1 refused"
  wait_for_row 1 "$1" >/dev/null || fail "date $1 not shown"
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
  wait_for_text "Velmor Accounting" || fail "no banner"
  send_keys Enter
  wait_for_text "F9=VelLink" || fail "no main screen"
}
