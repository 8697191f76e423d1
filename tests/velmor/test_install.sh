#!/usr/bin/env bash
# The package installed into a temporary prefix: only velmor on its bin,
# the programs in a private directory, templates, manual and man pages;
# the installed velmor makes a new company and starts a company's own
# programs in the current directory.
#
# Use: test_install.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d /tmp/velmor-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
velmor="$prefix/bin/velmor"

# Nothing with a generic name on the PATH.
[ "$(ls "$prefix/bin")" = velmor ] || fail "bin holds: $(ls "$prefix/bin")"
for f in VMA setup manual; do
  [ -x "$prefix/libexec/velmor/$f" ] || fail "no libexec/velmor/$f"
done
[ -f "$prefix/share/velmor/VMAMAN.TXT" ] || fail "no manual text"
ls "$prefix/share/velmor/"*.TEM >/dev/null 2>&1 || fail "no templates"
for page in velmor velmor-vma velmor-setup velmor-manual; do
  [ -f "$prefix/share/man/man1/$page.1" ] || fail "no man page $page.1"
  warnings=$(man -l --warnings "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page.1: $warnings"
done

# A new company, from the installed files (the prefix moved elsewhere works
# too: velmor finds its files from its own place).
mv "$prefix" "$work/moved"
velmor="$work/moved/bin/velmor"
out=$("$velmor" new "$work/books/shop") || fail "new: $out"
grep -q "Run setup first" <<<"$out" || fail "new does not say to run setup first: $out"
co="$work/books/shop"
for f in VMA setup manual VMAMAN.TXT; do [ -f "$co/$f" ] || fail "new company lacks $f"; done
[ "$(ls "$co"/*.TEM | wc -l)" = "$(ls "$work/moved/share/velmor/"*.TEM | wc -l)" ] || fail "templates missing"
cmp -s "$co/VMA" "$work/moved/libexec/velmor/VMA" || fail "the company's VMA differs from the package's"

# The package's VMA changed by setup does not carry into a new company: the
# owner's name (offset 92 of the settings block) is as shipped.
block=$(sed -n 's/.*kVmaBlockOffset = \([0-9]*\);.*/\1/p' "$build/generated/block_offset.h")
[ -n "$block" ] || fail "no block offset"
owner() { dd if="$1" bs=1 skip=$((block + 93)) count=17 2>/dev/null; }
[ "$(owner "$co/VMA")" = "Your Company Name" ] || fail "settings block not found in the new VMA"
printf 'Changed Owner Ltd' | dd of="$work/moved/libexec/velmor/VMA" bs=1 seek=$((block + 93)) conv=notrunc 2>/dev/null
"$velmor" new "$work/second" >/dev/null || fail "second new company"
[ "$(owner "$work/second/VMA")" = "Your Company Name" ] || fail "the new company's settings are not the shipped ones"

# The user's file creation mask holds for the company's files, as for any
# file the user makes.
mkdir "$work/private"
(umask 077 && "$velmor" new "$work/private" >/dev/null) || fail "new company under umask 077"
[ "$(stat -c %a "$work/private/VMA" "$work/private/VMAMAN.TXT")" = "$(printf '700\n600')" ] ||
  fail "modes under umask 077: $(stat -c '%n %a' "$work/private/VMA" "$work/private/VMAMAN.TXT")"

# Refusals leave what is there untouched.
mkdir "$work/full" && echo keep >"$work/full/notes.txt"
"$velmor" new "$work/full" 2>"$work/err" && fail "new into a non-empty directory"
grep -q "not empty" "$work/err" || fail "no reason given: $(cat "$work/err")"
[ "$(ls "$work/full")" = notes.txt ] || fail "the non-empty directory was changed"
"$velmor" new "$co" 2>"$work/err" && fail "new over a company"
grep -q "already holds a company" "$work/err" || fail "no reason given: $(cat "$work/err")"
touch "$work/plainfile"
"$velmor" new "$work/plainfile/co" 2>/dev/null && fail "new below a file"

# A command that is not there is named escaped: a control byte in it never
# reaches the terminal raw.
for words in $'\e[2Jnosuch' "help "$'\e[2Jnosuch'; do
  # shellcheck disable=SC2086
  "$velmor" $words 2>"$work/err" && fail "an unknown command ran: $(cat -v "$work/err")"
  grep -qF 'no command \x1B[2Jnosuch' "$work/err" || fail "the unknown command is not shown escaped: $(cat -v "$work/err")"
done

# Outside a company the programs are not started.
for cmd in vma setup manual; do
  (cd "$work" && "$velmor" $cmd) 2>"$work/err"
  [ $? = 1 ] || fail "$cmd outside a company"
  grep -q "is not a company directory" "$work/err" || fail "$cmd: $(cat "$work/err")"
done

# The package's own programs are no company: nothing is started or
# exported there.
for cmd in vma setup manual "export journal"; do
  (cd "$work/moved/libexec/velmor" && "$velmor" $cmd) 2>"$work/err" >/dev/null
  [ $? = 1 ] || fail "$cmd in the package's directory"
  grep -q "the package's programs" "$work/err" || fail "$cmd there: $(cat "$work/err")"
done
[ "$(ls "$work/moved/libexec/velmor")" = "$(printf 'VMA\nmanual\nsetup')" ] ||
  fail "the package's directory holds: $(ls -A "$work/moved/libexec/velmor")"

# In a company: its own programs, started in the current directory.
cat >"$co/VMA" <<'SH'
#!/bin/sh
echo "VMA in $(pwd) with $# arguments"
SH
cat >"$co/setup" <<'SH'
#!/bin/sh
echo "own setup in $(pwd)"
SH
got=$(cd "$co" && "$velmor" vma) || fail "vma did not start"
[ "$got" = "VMA in $co with 0 arguments" ] || fail "vma started: $got"
got=$(cd "$co" && "$velmor" setup) || fail "setup did not start"
[ "$got" = "own setup in $co" ] || fail "setup started: $got"
(cd "$co" && "$velmor" vma extra) 2>/dev/null
[ $? = 2 ] || fail "vma takes no arguments"

"$velmor" frobnicate 2>/dev/null
[ $? = 2 ] || fail "unknown command"
"$velmor" help >"$work/help" || fail "help"
for cmd in vma setup manual new; do grep -q "^  $cmd" "$work/help" || fail "help lacks $cmd"; done
echo "install: ok"
