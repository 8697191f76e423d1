#!/usr/bin/env bash
# Builds everything and starts VMA in the demo company directory demo/,
# created with the shipped templates and manual on first use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
demo="$root/demo"
mkdir -p "$demo"
for f in "$root"/data/*; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  [ -e "$demo/$name" ] || cp "$f" "$demo/$name"
done
# The settings block lives inside the executable, so the company keeps its own
# copy; a rebuilt VMA takes over the settings of the one it replaces.
cp "$root/build/VMA" "$demo/.VMA.new"
if [ -e "$demo/VMA" ]; then
  "$root/build/blockoffset" --transplant "$demo/VMA" "$demo/.VMA.new"
fi
mv "$demo/.VMA.new" "$demo/VMA"
for tool in setup manual; do
  [ -x "$root/build/$tool" ] && cp "$root/build/$tool" "$demo/$tool"
done
cd "$demo"
exec ./VMA
