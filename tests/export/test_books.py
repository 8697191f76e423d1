"""The complete books (velmor export journal) of two companies that demogen
types into VMA, each against VMA's own reports printed on its last day: a
generated company of fourteen months up to a year's last day (so its year
and quarter are whole ones), and the demo company as scripts/demo.sh makes
it (a year up to today). For the year, the
quarter and a range across the year's end, each up to that day:
  - hledger checks the journal (balanced, the bank's assertions, dates in
    order, every account and commodity declared) and ledger --strict reads
    it without a warning;
  - the balance sheet balances: assets less liabilities is equity plus the
    income statement's net;
  - the bank is the register's balance, its cleared part the reconciled
    balance, as VMA prints the register;
  - each customer's account is the aging report's line, each supplier's the
    account summary's;
  - the tax collected is the yearly receipts report's, and with the income
    net of tax it is the profit/loss income, of the month and of the year;
  - the CSV files' bank lines are the journal's, with the same dates and
    cleared marks.

Use: python3 test_books.py DEMOGEN VELMOR VMA DATA_DIR"""

import csv
import datetime
import os
import subprocess
import sys
import tempfile
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vma_figures import (AGING_BALANCE, SUMMARY_OWED, account_lines, check, demo_company, failures,  # noqa: E402
                         hledger_balances, hledger_total, need_tools, profit_loss, receipts_tax, register_figures,
                         report, run)

DEMOGEN, VELMOR, VMA, DATA = (os.path.abspath(a) for a in sys.argv[1:5])
OPENING = "not:desc:^Opening balances$"


def make_company(top, name, build):
    """build: demogen's arguments, DIR standing for the company's directory."""
    company = os.path.join(top, name)
    day = demo_company(company, DEMOGEN, DATA, VMA, build)
    reports = os.path.join(top, name + "-reports")
    quarter = (day.month - 1) // 3 + 1
    run([DEMOGEN, "reports", company, "--date", day.isoformat(), "--quarter", str(quarter), reports])
    return company, reports, day


def ranges(day):
    """The year, the quarter and a range across the year's end, up to the day."""
    quarter = (day.month - 1) // 3 + 1
    first_of_quarter = datetime.date(day.year, 3 * quarter - 2, 1)
    return {"year": ["--year", str(day.year)],
            "quarter": ["--from", first_of_quarter.isoformat(), "--to", day.isoformat()],
            "across": ["--from", f"{day.year - 1}-12-01", "--to", day.isoformat()]}


def check_reading(journal, name):
    r = subprocess.run(["hledger", "-f", journal, "--strict", "check", "balanced", "assertions", "ordereddates"],
                       capture_output=True, text=True)
    check(r.returncode == 0 and r.stderr == "", f"{name}: hledger check: {r.stderr[:2000]}")
    r = run(["ledger", "-f", journal, "--strict", "balance"])
    check(r.stderr == "", f"{name}: ledger warns: {r.stderr[:500]}")


def check_balance_sheet(journal, name):
    net = {}
    for command in ("balancesheetequity", "incomestatement"):
        rows = list(csv.reader(run(["hledger", "-f", journal, command, "-O", "csv"]).stdout.splitlines()))
        net[command] = Decimal(rows[-1][1].replace("$", "").replace(",", ""))
    check(net["balancesheetequity"] == net["incomestatement"],
          f"{name}: assets - liabilities - equity {net['balancesheetequity']}, net income {net['incomestatement']}")


def check_bank(journal, reports, name):
    balance, reconciled = register_figures(report(os.path.join(reports, "CHECKS.TXT")))
    books = hledger_total(journal, None, "acct:^assets:bank$")
    cleared = hledger_total(journal, None, "acct:^assets:bank$", flags=["--cleared"])
    check(books == balance, f"{name}: bank {books}, register {balance}")
    check(cleared == reconciled, f"{name}: bank cleared {cleared}, reconciled balance {reconciled}")
    # demogen deposits the takings each Friday and on its last day, so every
    # deposit takes in its receipts, but the first: the opening 25,000.00.
    waiting = hledger_total(journal, None, "acct:^assets:undeposited:")
    elsewhere = hledger_total(journal, None, "acct:^equity:deposits not from receipts$")
    check(waiting == 0 and elsewhere == -25000, f"{name}: {waiting} waiting, {elsewhere} not from receipts")
    return f"bank {books} cleared {cleared}"


def check_accounts(journal, reports, name):
    counted = []
    for side, file, columns, root, sign in (("customer", "AGING.TXT", AGING_BALANCE, "assets:receivables:", 1),
                                            ("supplier", "SUMMARY.TXT", SUMMARY_OWED, "liabilities:payables:", -1)):
        printed = account_lines(report(os.path.join(reports, file)), columns)
        books = {}
        for account, amount in hledger_balances(journal, "acct:^" + root).items():
            number = account[len(root):].split(" ")[0]
            check(number.isdigit(), f"{name}: {account} is no {side}'s account ({amount})")
            books[int(number)] = sign * amount if number.isdigit() else amount
        owing = {n: b for n, b in printed.items() if b != 0}
        check(books == owing, f"{name}: {side}s differ: " +
              str({n: (books.get(n), owing.get(n)) for n in set(books) | set(owing) if books.get(n) != owing.get(n)}))
        matched = sum(1 for n in set(books) | set(owing) if books.get(n) == owing.get(n))
        counted.append(f"{matched} of {len(set(books) | set(owing))} {side}s owing (of {len(printed)} printed)")
    return " and ".join(counted)


def check_income(journal, reports, day, name, whole_year):
    """The month's and the year's income net of tax, and the tax collected:
    the tax is the receipts report's, both together the profit/loss income."""
    totals, _ = profit_loss(report(os.path.join(reports, "PROFLOSS.TXT")))
    taxes = receipts_tax(report(os.path.join(reports, "RECEIPTS-Y.TXT")))
    periods = [(day.strftime("%Y-%m"), day.strftime("%b"))] + ([(str(day.year), "Yr")] if whole_year else [])
    said = []
    for column, (period, label) in enumerate(periods):
        income = -hledger_total(journal, period, "acct:^income:")
        tax = -hledger_total(journal, period, "acct:^liabilities:sales tax$", OPENING)
        check(tax == taxes[label], f"{name} {period}: tax {tax}, the receipts report's {taxes[label]}")
        check(income + tax == totals["Total Income"][column],
              f"{name} {period}: income {income} + tax {tax}, profit/loss {totals['Total Income'][column]}")
        said.append(f"{period} income {income} + tax {tax}")
    return ", ".join(said)


def check_bank_csv(company, journal, args, name):
    out = os.path.join(os.path.dirname(journal), os.path.basename(journal) + ".csv")
    run([VELMOR, "export", "csv"] + args + [out], company)
    with open(os.path.join(out, "bank.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    register = run(["hledger", "-f", journal, "register", "-O", "csv", "acct:^assets:bank$", OPENING]).stdout
    postings = list(csv.DictReader(register.splitlines()))
    check(sorted((r["date"], Decimal(r["amount"])) for r in rows) ==
          sorted((p["date"], Decimal(p["amount"].replace("$", "").replace(",", ""))) for p in postings),
          f"{name}: bank.csv's lines are not the journal's bank postings")
    cleared = sum(Decimal(r["amount"]) for r in rows if r["cleared"] == "yes")
    books = hledger_total(journal, None, "acct:^assets:bank$", OPENING, flags=["--cleared"])
    check(cleared == books, f"{name}: bank.csv cleared {cleared}, journal {books}")
    return len(rows)


def check_company(company, reports, day, label):
    for name, args in ranges(day).items():
        journal = os.path.join(os.path.dirname(company), f"{label}-{name}.journal")
        run([VELMOR, "export", "journal"] + args + [journal], company)
        what = f"{label} {name}"
        check_reading(journal, what)
        check_balance_sheet(journal, what)
        bank = check_bank(journal, reports, what)
        accounts = check_accounts(journal, reports, what)
        income = check_income(journal, reports, day, what, whole_year=name != "quarter")
        lines = check_bank_csv(company, journal, args, what)
        print(f"{what}: {' '.join(args)}: {accounts}; {bank}; {income}; {lines} bank lines")


def main():
    need_tools()
    with tempfile.TemporaryDirectory(prefix="velmor-books.") as top:
        company, reports, day = make_company(top, "generated",
                                             ["build", "DIR", "--end", "2026-12-31", "--months", "14"])
        check_company(company, reports, day, "generated")
        # As scripts/demo.sh makes it: a year of work up to today.
        company, reports, day = make_company(top, "demo", ["build", "--if-new", "DIR"])
        check_company(company, reports, day, "demo")
    if failures:
        sys.exit(1)
    print("books: ok")


main()
