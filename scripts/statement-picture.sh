#!/usr/bin/env bash
# Makes docs/statement-import.png and docs/statement-reconciled.png, the
# check register's bank statement window (F8) from a real run of the demo
# company (see scripts/picture-lib.sh): an OFX statement written from its own
# register (the checks and deposits of late May and June that cleared, one
# check marked by hand before, two outstanding, the bank's service charge
# and interest); the result as it is first shown, then after F3 marked the
# matches and Enter entered the two bank lines, the difference 0.00.
set -euo pipefail
picture_name=statement-picture
source "$(dirname "$0")/picture-lib.sh"
picture_demo VMA demogen

PYTHONPATH="$root/tools" python3 - "$work/company" <<'PY'
import datetime, sys
from real48 import real48
data = open(sys.argv[1] + "/CHECKS.VMA", "rb").read()
entries = []
for at in range(0, len(data), 64):
    r = data[at:at + 64]
    text = r[1:49].decode("latin-1")
    entries.append((text[0:4].strip(), text[5:10], round(real48(r[51:57]) * 100), text[47] == "*",
                    round(real48(r[57:63]) * 100)))
reconciled = entries[0][4] - entries[0][2] + sum(e[2] for e in entries if e[3])
# What the bank shows of 05-29 to 06-12: everything then but checks 1142
# and 1143, still on their way; check 1139 was marked by hand already.
lines, closing = [], reconciled
for number, date, cents, marked, _ in entries:
    if not ("05-29" <= date <= "06-12") or number in ("1142", "1143"):
        continue
    if marked and number != "1139":
        continue
    cleared = datetime.date(2026, int(date[0:2]), int(date[3:5])) + datetime.timedelta(days=3 if number else 1)
    lines.append((cleared.strftime("%Y%m%d"), cents, number, "CHECK " + number if number else "DEPOSIT"))
    closing += 0 if marked else cents
for text, cents in (("SERVICE CHARGE", -1250), ("INTEREST PAID", 84)):
    lines.append(("20260612", cents, "", text))
    closing += cents
out = ["OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:USASCII", "CHARSET:1252",
       "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", "", "<OFX>", "<SIGNONMSGSRSV1>", "<SONRS>",
       "<STATUS>", "<CODE>0", "<SEVERITY>INFO", "</STATUS>", "<DTSERVER>20260613060000", "<LANGUAGE>ENG",
       "</SONRS>", "</SIGNONMSGSRSV1>", "<BANKMSGSRSV1>", "<STMTTRNRS>", "<TRNUID>1", "<STATUS>", "<CODE>0",
       "<SEVERITY>INFO", "</STATUS>", "<STMTRS>", "<CURDEF>USD", "<BANKACCTFROM>", "<BANKID>091000019", "<ACCTID>5520418873",
       "<ACCTTYPE>CHECKING", "</BANKACCTFROM>", "<BANKTRANLIST>", "<DTSTART>20260529", "<DTEND>20260612"]
for i, (date, cents, number, text) in enumerate(sorted(lines)):
    kind = "CHECK" if number else ("CREDIT" if cents > 0 else "DEBIT")
    out += ["<STMTTRN>", "<TRNTYPE>" + kind, "<DTPOSTED>" + date, "<TRNAMT>%.2f" % (cents / 100),
            "<FITID>J%s-%d" % (date, i)] + (["<CHECKNUM>" + number] if number else []) + \
           ["<NAME>" + text, "</STMTTRN>"]
out += ["</BANKTRANLIST>", "<LEDGERBAL>", "<BALAMT>%.2f" % (closing / 100), "<DTASOF>20260612", "</LEDGERBAL>",
        "</STMTRS>", "</STMTTRNRS>", "</BANKMSGSRSV1>", "</OFX>"]
open(sys.argv[1] + "/JUNE.OFX", "w").write("\r\n".join(out) + "\r\n")
PY

start_vma
open_on_day
keys F5
wait_for " Check Register "
keys F8
wait_for "Import a bank statement"
keys C-y
text "JUNE.OFX"
keys Enter
wait_for " Bank Statement "
wait_for "2 new bank lines"
picture statement-import.png
keys F3
wait_for "reconciled (Y/N)?"
keys y
wait_for "done before"
keys Enter
wait_for "1 new bank line, "
keys Enter
wait_for "Difference 0.00"
picture statement-reconciled.png
keys Escape
wait_for " Check Register "
keys Escape
wait_for "F9=VelLink"
quit_vma
