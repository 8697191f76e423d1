"""What the export tests read: the figures of VMA's own printed reports (as
demogen reports prints them to Disk) and the totals hledger and ledger give
for an exported journal."""

import csv
import datetime
import glob
import io
import os
import re
import shutil
import subprocess
import sys
from decimal import Decimal

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL:", text, file=sys.stderr)


def run(args, cwd=None):
    """The command's result; a command that fails ends the test."""
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        print(f"FAIL: {' '.join(args)}: {r.stderr}", file=sys.stderr)
        sys.exit(1)
    return r


def need_tools():
    for tool in ("hledger", "ledger"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
            sys.exit(1)


def demo_company(directory, demogen, data, vma, build):
    """A company made in the directory from the shipped files and VMA, its
    work typed in by demogen (build: demogen's arguments, DIR standing for
    the directory); the day its work ends."""
    os.mkdir(directory)
    for f in glob.glob(os.path.join(data, "*")):
        shutil.copy(f, directory)
    shutil.copy(vma, directory)
    out = run([demogen] + [directory if a == "DIR" else a for a in build]).stdout
    # "demogen: the demo company is ready, 2026-04-20"
    return datetime.date.fromisoformat(out.strip().split()[-1])


def money(text):
    return Decimal(text.replace("$", "").replace(",", ""))


def hledger_total(journal, period, *queries, flags=()):
    """hledger's total of the postings matching the queries."""
    args = ["hledger", "-f", journal, "balance", "-O", "csv"] + list(flags)
    args += (["-p", period] if period else []) + list(queries)
    rows = list(csv.reader(io.StringIO(run(args).stdout)))
    return money(rows[-1][1]) if rows[-1][1] not in ("", "0") else Decimal(0)


def hledger_balances(journal, *queries):
    """Each account's balance at the end of the journal."""
    args = ["hledger", "-f", journal, "balance", "--flat", "-O", "csv"] + list(queries)
    rows = list(csv.reader(io.StringIO(run(args).stdout)))[1:-1]
    return {account: money(amount) for account, amount in rows if amount not in ("", "0")}


def ledger_total(journal, begin, end, pattern):
    args = ["ledger", "-f", journal, "--strict", "balance", "--flat", "--balance-format", "%(display_total)\n",
            "-b", begin, "-e", end, pattern]
    r = run(args)
    check(r.stderr == "", f"ledger warns: {r.stderr}")
    lines = [l.strip() for l in r.stdout.splitlines() if l.strip()]
    return money(lines[-1]) if lines else Decimal(0)


def report(path):
    """A report printed to Disk, without its printer codes."""
    with open(path, "rb") as f:
        return f.read().decode("cp437").replace("\x0f", "").replace("\x12", "").replace("\x00", "")


def profit_loss(text):
    """{"Total Income": (month, year), ...} and the lines of the groups."""
    totals, groups = {}, {}
    for line in text.splitlines():
        m = re.match(r"^(Total [A-Za-z/]+)\s+(-?\d+\.\d\d)\s+(-?\d+\.\d\d)\s*$", line)
        if m:
            totals[m.group(1)] = (Decimal(m.group(2)), Decimal(m.group(3)))
        elif re.match(r"^ {22}\S", line):
            name = line[22:37].strip()
            groups[name] = (Decimal(line[37:54]), Decimal(line[54:78]))
    return totals, groups


def account_lines(text, balance_columns):
    """{account number: balance} of the aging report (receivables) or the
    account summary (payables), line by line; the non-active account's
    line has no amounts."""
    lines = {}
    for line in text.splitlines():
        if re.match(r"^\d{5} ", line) and line[balance_columns].strip():
            lines[int(line[:5])] = Decimal(line[balance_columns].strip())
    return lines


def receipts_tax(text):
    """The net Tax of each month and of the year ("Yr") in the yearly
    receipts report: cash plus charge less refund and credit."""
    tax = {}
    for line in text.splitlines():
        m = re.match(r"^ (\w\w\w?) +Totals {28}", line)
        if m and len(line) >= 118:
            tax[m.group(1)] = Decimal(line[105:118].strip())
    return tax


AGING_BALANCE = slice(88, 98)
SUMMARY_OWED = slice(75, 85)


def register_figures(text):
    """The printed check register's last balance and reconciled balance."""
    balances = [line[69:79].strip() for line in text.splitlines() if re.match(r"^ [ \d]{4} \S\S-\S\S ", line)]
    m = re.search(r"\* Reconciled Balance\s+(-?\d+\.\d\d)", text)
    return (Decimal(balances[-1]) if balances else Decimal(0)), (Decimal(m.group(1)) if m else None)
