#!/usr/bin/env bash
# Makes docs/reversal-payments.png, the picture of the window of an account's
# payments of the year (R on the account panel), from a real run of the demo
# company (see scripts/picture-lib.sh), on whose 14th a payment was typed to
# the wrong customer and taken back: the account found with Q and its
# payments window opened.
set -euo pipefail
picture_name=reversal-picture
source "$(dirname "$0")/picture-lib.sh"
picture_demo VMA setup manual demogen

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

start_vma
open_on_day
keys Left q
wait_for "Customer #"
text "$account"
keys Enter
wait_for_no "Customer #"
keys r
wait_for "Payments of This Year"
wait_for "Reversed"
picture reversal-payments.png
keys Escape
wait_for_no "Payments of This Year"
quit_vma
echo "reversal-picture: customer $account"
