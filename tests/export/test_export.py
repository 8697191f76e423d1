"""velmor export on a small company: the CSV files read back by Python's
csv module (code page 437 letters come out as UTF-8), the journal read by
hledger and ledger without a warning, and the company lock respected.

Use: python3 test_export.py VELMOR"""

import csv
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import company_fixture as fx  # noqa: E402

VELMOR = os.path.abspath(sys.argv[1])
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL:", text, file=sys.stderr)


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True)


def need(tool):
    if shutil.which(tool) is None:
        print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        sys.exit(1)


def make_company(d):
    fx.write(d, "VMA", b"")  # only its presence makes the directory a company
    fx.write(d, "Customer.VMA", fx.accounts(
        fx.account("Café Amélie", 1, 1, due=110.00),
        fx.account('Smith, "Bud" & Sons', 2, 2, due=-12.50),
    ))
    # Byte 255 is a no-break space, which hledger takes for a blank.
    fx.write(d, "GROUPS.VMA", fx.groups({1: ("Épicerie\u00a0\u00a0fine", " "), 2: ("Tools:  (A) ;x", " ")}, " "))
    fx.write(d, "Supplier.VMA", fx.accounts(fx.account("Ölwerk [Nord]", 3, 5)))
    fx.write(d, "DISBURSE.VMA", fx.groups({5: ("Fuel @ cost", "E")}, "E"))
    fx.write(d, "RC030526.VMA", fx.journal(
        ("00000001", "", "", 2, 1, 110.00),
        ("00000002", "", "ab", 1, 2, 7.25),
    ))
    fx.write(d, "PY030626.VMA", fx.journal(("00000004", "", "", 2, 3, 40.10)))


def test_csv(d):
    out = os.path.join(d, "out")
    r = run([VELMOR, "export", "csv", out], d)
    check(r.returncode == 0, f"export csv: {r.returncode} {r.stderr}")
    for name in ("accounts.csv", "items.csv", "checks.csv", "journal.csv"):
        with open(os.path.join(out, name), "rb") as f:
            raw = f.read()
        check(raw.count(b"\r\n") == raw.count(b"\n") and raw.endswith(b"\r\n"), f"{name}: lines end in CRLF")
        check(not raw.startswith(b"\xef\xbb\xbf"), f"{name}: no byte order mark")
    with open(os.path.join(out, "accounts.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    names = [row["name"] for row in rows]
    check("Café Amélie" in names, f"accounts.csv names: {names}")
    check('Smith, "Bud" & Sons' in names, "a name with a comma and quotes comes back whole")
    cafe = next(row for row in rows if row["name"] == "Café Amélie")
    check(cafe["group_name"] == "Épicerie\u00a0\u00a0fine" and cafe["balance"] == "110.00" and cafe["side"] == "customer",
          f"the café's row: {cafe}")
    check([row["side"] for row in rows] == ["customer", "customer", "customer", "supplier"],
          "record 0 of the customers, then the accounts of both sides")
    with open(os.path.join(out, "journal.csv"), newline="", encoding="utf-8") as f:
        journal = list(csv.DictReader(f))
    check([(j["date"], j["document"], j["total"]) for j in journal] ==
          [("2026-03-05", "00000001", "110.00"), ("2026-03-05", "00000002", "7.25"),
           ("2026-03-06", "00000004", "40.10")], f"journal.csv: {journal}")
    check(journal[0]["account_name"] == "Café Amélie", "journal.csv names the account")


def test_journal(d):
    path = os.path.join(d, "company.journal")
    r = run([VELMOR, "export", "journal", path], d)
    check(r.returncode == 0 and r.stderr == "", f"export journal: {r.returncode} {r.stderr}")
    for args in (["hledger", "-f", path, "--strict", "balance"], ["hledger", "-f", path, "check", "ordereddates"],
                 ["ledger", "-f", path, "--strict", "balance"]):
        r = run(args, d)
        check(r.returncode == 0 and r.stderr.strip() == "", f"{' '.join(args[:1] + args[3:])}: {r.stderr}")
    r = run(["hledger", "-f", path, "balance", "--flat", "-N", "income", "expenses"], d)
    lines = [line.split() for line in r.stdout.splitlines()]
    got = {" ".join(parts[1:]): parts[0] for parts in lines if parts}
    check(got == {"income:receivables:01 Épicerie fine": "$-110.00",
                  "income:receivables:02 Tools- (A) ,x": "$-7.25",
                  "expenses:payables:05 Fuel @ cost": "$40.10"}, f"hledger balances: {got}")


def test_lock_and_refusals(d):
    with open(os.path.join(d, ".vma.lock"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        r = run([VELMOR, "export", "journal"], d)
        check(r.returncode == 1 and "running" in r.stderr, f"export beside a running VMA: {r.stderr}")
    r = run([VELMOR, "export", "journal"], d)
    check(r.returncode == 0, "export once the lock is free")
    r = run([VELMOR, "export", "journal"], os.path.dirname(d))
    check(r.returncode == 1 and "not a company" in r.stderr, f"export outside a company: {r.stderr}")
    for args in (["journal", "--year", "x"], ["journal", "--from", "2026-13-01"],
                 ["journal", "--year", "2026", "--from", "2026-01-01"],
                 ["journal", "--from", "2026-02-01", "--to", "2026-01-01"], ["journal", "--bogus"], ["csv"],
                 ["csv", "-"]):
        r = run([VELMOR, "export"] + args, d)
        check(r.returncode == 2, f"export {args}: {r.returncode}")
    check(not os.path.exists(os.path.join(d, "-")), "no directory named -")
    # Never over one of the company's own files, in any case.
    with open(os.path.join(d, "Customer.VMA"), "rb") as f:
        customers = f.read()
    for args in (["journal", "CUSTOMER.VMA"], ["journal", "./vma"], ["csv", "Inventry.vma"]):
        r = run([VELMOR, "export"] + args, d)
        check(r.returncode == 1 and "company's own files" in r.stderr, f"export {args}: {r.returncode} {r.stderr}")
    with open(os.path.join(d, "Customer.VMA"), "rb") as f:
        check(f.read() == customers, "the customer file is as it was")
    check(os.path.getsize(os.path.join(d, "VMA")) == 0 and not os.path.exists(os.path.join(d, "Inventry.vma")),
          "VMA as it was, and no directory named as the item file")
    r = run([VELMOR, "export", "journal", "--from", "2026-03-06"], d)
    check("00000004" in r.stdout and "00000001" not in r.stdout, "--from leaves out the days before it")


def main():
    for tool in ("hledger", "ledger"):
        need(tool)
    with tempfile.TemporaryDirectory(prefix="velmor-export.") as top:
        d = os.path.join(top, "company")
        os.mkdir(d)
        make_company(d)
        test_csv(d)
        test_journal(d)
        test_lock_and_refusals(d)
    if failures:
        sys.exit(1)
    print("export: ok")


main()
