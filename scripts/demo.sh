#!/usr/bin/env bash
# Builds the programs and starts VMA in the demo company directory demo/.
# The first time (while demo/ holds no company yet) the demo company is made:
# a year of a hardware and garden store's work up to today, typed into the
# program by build/demogen, so every list and report has something to show.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" VMA setup manual velmor demogen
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
"$root/build/demogen" build --if-new "$demo"
cd "$demo"
exec ./VMA
