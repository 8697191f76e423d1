#!/usr/bin/env bash
# Makes docs/main-screen.png, the README's picture of the main screen, from a
# real run of the demo company (see scripts/picture-lib.sh), at a fixed time.
set -euo pipefail
picture_name=readme-picture
source "$(dirname "$0")/picture-lib.sh"
picture_demo VMA setup manual demogen
start_vma
open_on_day
keys C-t
wait_for "Set System Time"
keys C-y
text "10:42:00"
keys Enter
wait_for "10:42:0"
picture main-screen.png
quit_vma
