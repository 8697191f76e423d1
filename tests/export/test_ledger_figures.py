"""The journals-only export of a generated company against the program's own
reports: hledger's balances equal the general ledger of the year and of a
quarter (entry by entry and in its closing balance), the profit/loss
statement of the month and the year, and the totals of the aging report and
the supplier summary, cent for cent, with the company's reversals of sales
and payments among the postings, each naming what it takes back; ledger
reads the same journal without a warning and agrees with hledger. Two days' journals are named for days
February does not have, which the general ledger counts all the same.

Use: python3 test_ledger_figures.py DEMOGEN VELMOR VMA DATA_DIR"""

import calendar
import csv
import glob
import io
import os
import re
import sys
import tempfile
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vma_figures import (check, demo_company, failures, hledger_total, ledger_total, money,  # noqa: E402
                         need_tools, profit_loss, report, run)

DEMOGEN, VELMOR, VMA, DATA = (os.path.abspath(a) for a in sys.argv[1:5])
# Half a year of work up to the day the reports are printed, across a year's
# end: the year of the reports is January to April, the quarter April.
DAY, MONTHS = "2026-04-20", 6
YEAR, MONTH, QUARTER = "2026", "2026-04", 2
INCOME = "acct:^income:receivables:"
PAYABLES = {"Assets": "acct:^assets:payables:[0-9]", "Liabilities": "acct:^liabilities:payables:[0-9]",
            "Expenses": "acct:^expenses:payables:[0-9]"}


def ledger_entries(text):
    """The general ledger's lines: (date, document, signed amount), and its
    closing balance."""
    entries, balance = [], Decimal(0)
    for line in text.splitlines():
        line = line.replace("\x0f", "").replace("\x12", "")
        if re.match(r"^\d\d-\d\d-\d\d ", line):
            plus, minus, bal = line[88:102].strip(), line[102:116].strip(), line[116:131].strip()
            document = line[14:22].strip() if line[14:22].strip() else line[49:57].strip()
            amount = Decimal(plus) if plus else -Decimal(minus)
            # A day the month does not have is dated its last day.
            year, month = 2000 + int(line[6:8]), int(line[0:2])
            day = min(int(line[3:5]), calendar.monthrange(year, month)[1])
            date = f"{year}-{month:02d}-{day:02d}"
            entries.append((date, document, amount))
            balance = Decimal(bal)
        elif line.strip() and re.fullmatch(r"\s{100,}-?\d+\.\d\d", line):
            balance = Decimal(line.strip())  # the opening balance
    return entries, balance


def move_to_missing_days(company):
    """Two February days' journals renamed for the 29th and the 30th, days
    February 2026 does not have: the names moved to."""
    days = sorted({os.path.basename(p)[4:6] for p in glob.glob(os.path.join(company, "RC02??26.VMA"))})
    moved = []
    for day, missing in zip([d for d in days if int(d) < 28][:2], ("29", "30")):
        for side in ("RC", "PY"):
            old = os.path.join(company, f"{side}02{day}26.VMA")
            if os.path.exists(old):
                os.rename(old, os.path.join(company, f"{side}02{missing}26.VMA"))
                moved.append(f"{side}02{missing}26.VMA")
    check(len(moved) >= 2, f"no February journals to move: {days}")
    return moved


def hledger_entries(journal, period):
    """The same from hledger: the register of the income and payables accounts."""
    args = ["hledger", "-f", journal, "register", "-O", "csv", "-p", period, INCOME] + list(PAYABLES.values())
    rows = list(csv.DictReader(io.StringIO(run(args).stdout)))
    # The interest entry has no number: the ledger shows its word.
    return [(r["date"], r["code"] or r["description"], -money(r["amount"])) for r in rows]


def main():
    need_tools()
    with tempfile.TemporaryDirectory(prefix="velmor-figures.") as top:
        company = os.path.join(top, "company")
        demo_company(company, DEMOGEN, DATA, VMA, ["build", "DIR", "--end", DAY, "--months", str(MONTHS)])
        moved = move_to_missing_days(company)
        out = os.path.join(top, "reports")
        run([DEMOGEN, "reports", company, "--date", DAY, "--quarter", str(QUARTER), out])
        journal = os.path.join(top, "company.journal")
        r = run([VELMOR, "export", "journal", "--journals-only", journal], company)
        notes = sorted(line.split()[2] for line in r.stderr.splitlines() if " is named for 02-" in line)
        check(notes == sorted(moved) and len(r.stderr.splitlines()) == len(moved), f"export notes: {r.stderr}")
        r = run(["hledger", "-f", journal, "--strict", "check", "ordereddates"])
        check(r.stderr == "", f"hledger warns: {r.stderr}")
        # The demo takes back a sale on the 22nd and a payment on the 14th.
        with open(journal, encoding="utf-8") as f:
            text = f.read()
        check(re.search(r"; reversal of invoice \d{8}: invoice, ", text), "no document's reversal in the journal")
        check(re.search(r"; reversal of the payment of \d{4}-\d\d-\d\d(, check \d+)?: payment received", text),
              "no payment's reversal in the journal")

        # The general ledger, entry by entry and in its balance.
        for name, period in (("LEDGER-Y.TXT", YEAR), ("LEDGER-Q.TXT", f"{YEAR}q{QUARTER}")):
            entries, balance = ledger_entries(report(os.path.join(out, name)))
            check(len(entries) > 50, f"{name}: only {len(entries)} entries")
            theirs = hledger_entries(journal, period)
            check(entries == theirs, f"{name}: {len(entries)} entries, hledger {len(theirs)}; first difference "
                  f"{next(((a, b) for a, b in zip(entries, theirs) if a != b), None)}")
            total = -hledger_total(journal, period, INCOME, *PAYABLES.values())
            check(balance == total, f"{name}: balance {balance}, hledger {total}")
            print(f"{name}: {len(entries)} entries, balance {balance}; hledger {total}")

        # The profit/loss statement of the month and the year.
        totals, groups = profit_loss(report(os.path.join(out, "PROFLOSS.TXT")))
        income = (-hledger_total(journal, MONTH, INCOME), -hledger_total(journal, YEAR, INCOME))
        check(totals.get("Total Income") == income, f"income {totals.get('Total Income')}, hledger {income}")
        payables = (Decimal(0), Decimal(0))
        for section, query in PAYABLES.items():
            theirs = (hledger_total(journal, MONTH, query), hledger_total(journal, YEAR, query))
            check(totals.get("Total " + section) == theirs,
                  f"{section}: {totals.get('Total ' + section)}, hledger {theirs}")
            payables = (payables[0] + theirs[0], payables[1] + theirs[1])
        check(totals.get("Total Payables") == payables, f"payables {totals.get('Total Payables')}, {payables}")
        profit = (income[0] - payables[0], income[1] - payables[1])
        check(totals.get("Total Profit/Loss") == profit, f"profit {totals.get('Total Profit/Loss')}, {profit}")
        print("profit/loss, month and year: income {} {}, payables {} {}, profit {} {}".format(*income, *payables, *profit))
        # Groups of the payables side one by one (the income groups hold the
        # interest of their customers, which the journal keeps on its own).
        for name in ("Merchandise", "Rent", "Truck Loan", "Equipment"):
            account = next(a for a in run(["hledger", "-f", journal, "accounts"]).stdout.split("\n")
                           if a.endswith(" " + name))
            theirs = (hledger_total(journal, MONTH, "acct:^" + account + "$"),
                      hledger_total(journal, YEAR, "acct:^" + account + "$"))
            check(groups.get(name) == theirs, f"{name}: {groups.get(name)}, hledger {theirs}")

        # What the customers owe and what is owed to the suppliers, to date.
        aging = report(os.path.join(out, "AGING.TXT"))
        m = re.search(r"Customer Information Totals\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s+"
                      r"(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)", aging)
        check(m is not None, "no totals line in the aging report")
        owed = hledger_total(journal, None, "acct:^assets:receivables:(charge|credit)$")
        check(Decimal(m.group(5)) == owed, f"aging balance {m.group(5)}, hledger {owed}")
        check((Decimal(m.group(6)), Decimal(m.group(7))) == income, "aging month and year against the income")
        summary = report(os.path.join(out, "SUMMARY.TXT"))
        m = re.search(r"Supplier Account Summary Totals\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)", summary)
        check(m is not None, "no totals line in the supplier summary")
        owing = -hledger_total(journal, None, "acct:^liabilities:payables:(charge|credit)$")
        check(Decimal(m.group(1)) == owing, f"supplier summary {m.group(1)}, hledger {owing}")
        print(f"aging: customers owe {owed}, suppliers are owed {owing}")

        # ledger reads the journal too, and gets the same.
        next_month = f"{YEAR}-{int(MONTH[5:]) + 1:02d}-01"
        for begin, end, pattern, theirs in ((f"{YEAR}-01-01", f"{int(YEAR) + 1}-01-01", "^income:receivables:", -income[1]),
                                            (f"{MONTH}-01", next_month, "^income:receivables:", -income[0])):
            got = ledger_total(journal, begin, end, pattern)
            check(got == theirs, f"ledger {begin}..{end}: {got}, hledger {theirs}")
    if failures:
        sys.exit(1)
    print("ledger figures: ok")


main()
