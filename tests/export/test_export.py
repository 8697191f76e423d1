"""velmor export on a small company: the CSV files read back by Python's
csv module (code page 437 letters come out as UTF-8), the journal read by
hledger and ledger without a warning, and the company lock respected; then
what the export writes into (a file replaced whole, a device, a FIFO or a
descriptor written into, a link refused), the CSV set replaced whole or
not at all, amounts no 64-bit cents hold, formula guards, and a log of
changes that cannot be read.

Use: python3 test_export.py VELMOR"""

import csv
import fcntl
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import company_fixture as fx  # noqa: E402

VELMOR = os.path.abspath(sys.argv[1])
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL:", text, file=sys.stderr)


# A command that has not ended in a minute waits for ever: timeout(1) stops
# it (Python's own time-outs sleep, which fails under the tests' faketime).
BOUND = ["timeout", "-k", "5", "60"]


def run(args, cwd, **options):
    """The command's result; one that had to be stopped has the return code
    None."""
    r = subprocess.run(BOUND + args, cwd=cwd, capture_output=True, text=True, **options)
    if r.returncode in (124, 137):
        r.returncode = None
    return r


def new_company(top, name, files):
    d = os.path.join(top, name)
    os.mkdir(d)
    fx.write(d, "VMA", b"")
    for file, data in files.items():
        fx.write(d, file, data)
    return d


def leftovers(d):
    """Files an export left in a directory besides what it writes."""
    return sorted(n for n in os.listdir(d) if n.startswith(".") and n != ".vma.lock")


def read(path):
    with open(path, "rb") as f:
        return f.read()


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
    for name in ("accounts.csv", "items.csv", "checks.csv", "journal.csv", "bank.csv"):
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
    for args, names in ((["income", "expenses"], {"income:sales:01 Épicerie fine": "$-110.00",
                                                  "income:sales:02 Tools- (A) ,x": "$-7.25",
                                                  "expenses:disbursements:05 Fuel @ cost": "$40.10"}),
                        (["receivables"], {"assets:receivables:00001 Café Amélie": "$110.00",
                                           'assets:receivables:00002 Smith, "Bud" & Sons': "$-12.50"})):
        r = run(["hledger", "-f", path, "balance", "--flat", "-N"] + args, d)
        lines = [line.split(None, 1) for line in r.stdout.splitlines()]
        got = {parts[1]: parts[0] for parts in lines if parts}
        check(got == names, f"hledger balances: {got}")
    # The records alone, as before the books.
    r = run([VELMOR, "export", "journal", "--journals-only"], d)
    check(r.returncode == 0 and "income:receivables:01 Épicerie fine  $-110.00" in r.stdout and
          "assets:bank" not in r.stdout, f"--journals-only: {r.returncode} {r.stderr}")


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


def held(value):
    """The exact amount the six bytes of a real hold for value."""
    b = fx.real48(value)
    fraction = int.from_bytes(b[1:6], "little") & (2**39 - 1)
    return (1 + Fraction(fraction, 2**39)) * Fraction(2) ** (b[0] - 129)


def test_huge_amounts(top):
    """Amounts beyond the cents of 64 bits (only a damaged or foreign file
    holds one) are written exactly; nothing crashes or is left behind."""
    d = new_company(top, "huge", {
        "Customer.VMA": fx.accounts(fx.account("Big", 1, 1, due=9.3e16)),
        "RC030526.VMA": fx.journal(("00000001", "", "", 2, 1, 9.3e16), ("00000002", "", "", 2, 1, 1e30)),
    })
    path = os.path.join(d, "big.journal")
    r = run([VELMOR, "export", "journal", path], d)
    check(r.returncode == 0, f"export of huge amounts: {r.returncode} {r.stderr}")
    # The customer's account ends at what the account holds, whatever the
    # journal added: the difference opens the books.
    total = held(9.3e16) + held(1e30)
    for account, amount in (("assets:receivables:00001 Big", held(9.3e16)), ("income:sales:01", -total)):
        r = run(["hledger", "-f", path, "balance", "--flat", "-N", "acct:^" + account + "$"], d)
        got = r.stdout.split()[0].replace("$", "").replace(",", "") if r.stdout.split() else ""
        check(r.returncode == 0 and got == f"{int(amount)}.00", f"hledger's {account}: {r.stdout} {r.stderr}")
    r = run(["hledger", "-f", path, "check", "balanced", "assertions"], d)
    check(r.returncode == 0 and r.stderr == "", f"the books of huge amounts balance: {r.stderr}")
    r = run([VELMOR, "export", "csv", os.path.join(d, "out")], d)
    check(r.returncode == 0, f"export csv of huge amounts: {r.returncode} {r.stderr}")
    with open(os.path.join(d, "out", "accounts.csv"), newline="", encoding="utf-8") as f:
        big = [row for row in csv.DictReader(f) if row["name"] == "Big"]
    check(big and big[0]["due"] == f"{int(held(9.3e16))}.00", f"the huge balance in accounts.csv: {big}")
    check(leftovers(d) == [] and leftovers(os.path.join(d, "out")) == [], f"left behind: {leftovers(d)}")


def file_size_limit(size):
    """A child whose files cannot grow beyond size bytes: the write fails
    with EFBIG, as on a full disk."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return apply


def test_csv_set_whole(top):
    """A file of the set that cannot be written leaves every file of the
    set as it was, the ones before it too."""
    d = new_company(top, "set", {"Customer.VMA": fx.accounts(fx.account("First", 1, 1)),
                                 "RC030526.VMA": fx.journal(("00000001", "", "", 2, 1, 1.0))})
    out = os.path.join(d, "out")
    r = run([VELMOR, "export", "csv", out], d)
    check(r.returncode == 0, f"first export csv: {r.stderr}")
    before = {n: read(os.path.join(out, n)) for n in os.listdir(out)}
    # A new customer for accounts.csv, and journal.csv, the last of the set,
    # grown beyond what may be written.
    fx.write(d, "Customer.VMA", fx.accounts(fx.account("First", 1, 1), fx.account("Second", 2, 1)))
    fx.write(d, "RC030526.VMA", fx.journal(*[("%08d" % i, "", "", 2, 1, 1.0) for i in range(2000)]))
    r = run([VELMOR, "export", "csv", out], d, preexec_fn=file_size_limit(64 * 1024))
    check(r.returncode == 1 and "journal.csv" in r.stderr and "as they were" in r.stderr,
          f"export csv onto a full disk: {r.returncode} {r.stderr}")
    after = {n: read(os.path.join(out, n)) for n in os.listdir(out)}
    changed = sorted(n for n in after if after[n] != before.get(n))
    check(after == before, f"the set after a failed export: {changed} changed")
    r = run([VELMOR, "export", "csv", out], d)
    check(r.returncode == 0 and b"Second" in read(os.path.join(out, "accounts.csv")), "the set once there is room")


def test_output_kinds(top):
    """FILE replaced only when it is a regular file; a device, a FIFO and
    velmor's own descriptors written into as streams; a link refused."""
    d = new_company(top, "kinds", {"RC030526.VMA": fx.journal(("00000001", "", "", 1, 0, 2.5))})
    expected = run([VELMOR, "export", "journal"], d).stdout
    check("00000001" in expected, "the journal on standard output")
    victim = os.path.join(d, "victim")
    with open(victim, "w") as f:
        f.write("another file")

    path = os.path.join(d, "books.journal")
    with open(path, "w") as f:
        f.write("old")
    os.chmod(path, 0o640)
    os.symlink(victim, os.path.join(d, ".books.journal.new"))
    r = run([VELMOR, "export", "journal", path], d)
    check(r.returncode == 0 and read(path).decode() == expected, f"a file replaced: {r.stderr}")
    check(stat.S_IMODE(os.stat(path).st_mode) == 0o640, "the file replaced keeps its mode")
    check(read(victim) == b"another file", "a link beside the file is not written through")

    link = os.path.join(d, "link.journal")
    os.symlink(victim, link)
    r = run([VELMOR, "export", "journal", link], d)
    check(r.returncode == 1 and "symbolic link" in r.stderr, f"a link to a file: {r.returncode} {r.stderr}")
    check(os.path.islink(link) and read(victim) == b"another file", "the link and its file as they were")

    fifo = os.path.join(d, "pipe.journal")
    os.mkfifo(fifo)
    reader = subprocess.Popen(BOUND + ["cat", fifo], stdout=subprocess.PIPE, text=True)
    r = run([VELMOR, "export", "journal", fifo], d)
    got = reader.communicate()[0]
    check(r.returncode == 0 and got == expected, f"a FIFO's reader gets the journal: {r.returncode} {r.stderr}")
    check(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO stays a FIFO")

    # A null device of the test's own (only root may make one).
    device = os.path.join(d, "null")
    try:
        os.mknod(device, stat.S_IFCHR | 0o666, os.makedev(1, 3))
    except PermissionError:
        device = None
    if device:
        r = run([VELMOR, "export", "journal", device], d)
        check(r.returncode == 0 and stat.S_ISCHR(os.lstat(device).st_mode), f"a device stays a device: {r.stderr}")

    # Standard output through a link of the test's own to /dev/stdout: into
    # a pipe, and into a file the shell opened.
    to_stdout = os.path.join(d, "to-stdout")
    os.symlink("/dev/stdout", to_stdout)
    r = run([VELMOR, "export", "journal", to_stdout], d)
    check(r.returncode == 0 and r.stdout == expected and os.path.islink(to_stdout), f"/dev/stdout: {r.stderr}")
    with open(os.path.join(d, "redirected"), "w") as f:
        r = subprocess.run(BOUND + [VELMOR, "export", "journal", to_stdout], cwd=d, stdout=f, stderr=subprocess.PIPE)
    check(r.returncode == 0 and read(os.path.join(d, "redirected")).decode() == expected, "/dev/stdout into a file")
    # /dev/fd/N of a pipe, as a shell's >(hledger -f- ...) gives it.
    rfd, wfd = os.pipe()
    p = subprocess.Popen(BOUND + [VELMOR, "export", "journal", f"/dev/fd/{wfd}"], cwd=d, pass_fds=[wfd],
                         stderr=subprocess.PIPE, text=True)
    os.close(wfd)
    with os.fdopen(rfd) as pipe:
        got = pipe.read()
    p.wait()
    check(p.returncode == 0 and got == expected, f"/dev/fd/N of a pipe: {p.returncode} {p.stderr.read()}")

    os.mkdir(os.path.join(d, "adir"))
    r = run([VELMOR, "export", "journal", os.path.join(d, "adir")], d)
    check(r.returncode == 1 and "directory" in r.stderr, f"a directory as FILE: {r.stderr}")
    out = os.path.join(d, "csv")
    os.mkdir(out)
    with open(os.path.join(out, "accounts.csv"), "w") as f:
        f.write("old")
    os.symlink(victim, os.path.join(out, "journal.csv"))
    r = run([VELMOR, "export", "csv", out], d)
    check(r.returncode == 1 and "symbolic link" in r.stderr, f"a link among the CSV files: {r.stderr}")
    check(read(os.path.join(out, "accounts.csv")) == b"old" and read(victim) == b"another file",
          "nothing of the set written")
    check(leftovers(d) == [".books.journal.new"] and leftovers(out) == [], f"left behind: {leftovers(d)}")


def test_formulas_and_help(top):
    d = new_company(top, "formulas", {"Customer.VMA": fx.accounts(fx.account("=SUM(A1)", 1, 1, due=-3.5))})
    for raw, name in ((False, "'=SUM(A1)"), (True, "=SUM(A1)")):
        out = os.path.join(d, "raw" if raw else "guarded")
        r = run([VELMOR, "export", "csv"] + (["--raw-text"] if raw else []) + [out], d)
        rows = []
        if r.returncode == 0:
            with open(os.path.join(out, "accounts.csv"), newline="", encoding="utf-8") as f:
                rows = [row for row in csv.DictReader(f) if row["number"] == "1"]
        check(r.returncode == 0 and rows and rows[0]["name"] == name and rows[0]["due"] == "-3.50",
              f"a formula as a name, raw={raw}: {rows} {r.stderr}")
    r = run([VELMOR, "export", "journal", "--raw-text"], d)
    check(r.returncode == 2, "--raw-text is for the CSV files")
    r = run([VELMOR, "help", "export"], d)
    usage = "velmor export csv [--year Y | --from D --to D] [--raw-text] DIR\n"
    check(usage in r.stdout and "[FILE|DIR]" not in r.stdout, f"help export: {r.stdout}")


def test_unreadable_log(top):
    """A log of changes that cannot be read (a FIFO) is a refusal at once."""
    d = new_company(top, "log", {})
    os.mkfifo(os.path.join(d, ".vma.intent"))
    r = run([VELMOR, "export", "journal"], d)
    check(r.returncode == 1 and ".vma.intent is not a regular file" in r.stderr,
          f"a FIFO as the log: {r.returncode} {r.stderr}")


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
        test_huge_amounts(top)
        test_csv_set_whole(top)
        test_output_kinds(top)
        test_formulas_and_help(top)
        test_unreadable_log(top)
    if failures:
        sys.exit(1)
    print("export: ok")


main()
