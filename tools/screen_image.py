"""Turns a tmux capture of VMA's 80x25 screen (capture-pane -e -p: text with
SGR colour sequences) back into the PC's text-mode screen image: 4000 bytes,
a code page 437 character and an attribute byte per cell, row by row. That
is the "binary" format of ansilove(1), which draws it with the PC's font.

Use: tmux capture-pane -e -p | python3 screen_image.py > screen.bin"""

import re
import sys

# The glyphs the PC showed for bytes 0x01-0x1F and 0x7F (code page 437's
# codec in Python has control characters there).
LOW_GLYPHS = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
             "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
TO_BYTE = {ch: i + 1 for i, ch in enumerate(LOW_GLYPHS)}
TO_BYTE["\u2302"] = 0x7F

# Terminal colour numbers (ANSI order) to the PC's colour order.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def cp437(ch):
    if ch in TO_BYTE:
        return TO_BYTE[ch]
    try:
        return ch.encode("cp437")[0]
    except UnicodeEncodeError:
        return ord("?")


def apply_sgr(params, state):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=7, bg=0, blink=False, bold=False)
        elif c == 1:
            state["bold"] = True
        elif c == 5:
            state["blink"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 25:
            state["blink"] = False
        elif 30 <= c <= 37:
            state["fg"] = ANSI_TO_PC[c - 30]
        elif 90 <= c <= 97:
            state["fg"] = ANSI_TO_PC[c - 90] + 8
        elif 40 <= c <= 47:
            state["bg"] = ANSI_TO_PC[c - 40]
        elif 100 <= c <= 107:
            state["bg"] = ANSI_TO_PC[c - 100]
        elif c == 39:
            state["fg"] = 7
        elif c == 49:
            state["bg"] = 0
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]
            pc = ANSI_TO_PC[n % 8] + (8 if n >= 8 and c == 38 else 0) if n < 16 else 7
            state["fg" if c == 38 else "bg"] = pc
            i += 2
        i += 1


def main():
    text = sys.stdin.buffer.read().decode("utf-8")
    rows = text.split("\n")[:25]
    image = bytearray()
    state = dict(fg=7, bg=0, blink=False, bold=False)
    for row in rows:
        cells = bytearray()
        for part in re.split(r"(\x1b\[[0-9;]*m)", row):
            if part.startswith("\x1b["):
                apply_sgr(part[2:-1], state)
                continue
            for ch in part:
                fg = state["fg"] | (8 if state["bold"] else 0)
                # A picture cannot blink: blinking cells are drawn as they stand.
                cells += bytes([cp437(ch), fg | state["bg"] << 4])
        cells = cells[:160]
        while len(cells) < 160:
            cells += bytes([0x20, state["bg"] << 4 | 7])
        image += cells
    while len(image) < 4000:
        image += bytes([0x20, 0x07]) * 80
    sys.stdout.buffer.write(bytes(image))


main()
