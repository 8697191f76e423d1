#!/usr/bin/env bash
# Printing to a real CUPS: starts a cupsd of the test's own (its own
# configuration, port and spool directory, as the user the test runs as,
# filters as lp when that is root), adds queues that print PDF into a file
# each through the generic PDF driver: "vmapdf" on A4 (the default queue),
# "vmaletter" on US Letter and "vmahold" on A4 holding every job until it is
# released (jobs kept, so each document can be read back), and runs the
# printing tests against them. The tests may kill this cupsd and start it
# again (VMA_CUPSD_START, VMA_CUPSD_PIDFILE). The packages
# come from scripts/install-deps.sh. Skipped (exit 77) with a notice only
# where cupsd cannot start.
# Run as: bash test_cups.sh <vma_cups_tests> <output directory>
set -uo pipefail
tests=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  [ -n "${run:-}" ] && [ -f "$run/log/error_log" ] && grep -E '^[EW] ' "$run/log/error_log" | tail -20 >&2
  exit 1
}

missing=""
for tool in cupsd lpadmin lpstat cupsenable cupsdisable ipptool pdfinfo pdftoppm iconv python3; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  "$root/scripts/install-deps.sh" >/dev/null 2>&1 || true
  for tool in $missing; do
    PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null 2>&1 && continue
    # Without cupsd there is no CUPS to print to; anything else missing is a fault.
    [ "$tool" = cupsd ] && skip "cupsd could not start: it is not installed and scripts/install-deps.sh did not install it"
    fail "$tool is missing and scripts/install-deps.sh did not install it"
  done
fi
export PATH=$PATH:/usr/sbin
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$ppd" ] || fail "no generic PDF driver at $ppd (package cups-filters)"

rm -rf "$out"
mkdir -p "$out"
run=$(mktemp -d /tmp/vma-cups.XXXXXX)
pid=""
cleanup() {
  # The cupsd the tests started last, if they did.
  [ -s "$run/cupsd.pid" ] && pid=$(cat "$run/cupsd.pid")
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  cp "$run/log/error_log" "$out/cupsd-error_log" 2>/dev/null
  rm -rf "$run"
}
trap cleanup EXIT
# The filters run as another user when cupsd runs as root: they must reach
# the spool and the output file.
chmod 755 "$run"
mkdir -p "$run/conf" "$run/spool/tmp" "$run/cache" "$run/state" "$run/log" "$run/pdf"
chmod 1777 "$run/pdf"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
if [ "$(id -u)" = 0 ]; then
  user=lp group=lp
else
  user=$(id -un) group=$(id -gn)
fi
cat >"$run/conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel debug
MaxLogSize 0
PreserveJobFiles Yes
PreserveJobHistory Yes
WebInterface No
Browsing No
# Queues and jobs reach the disk at once: a cupsd killed keeps them.
DirtyCleanInterval 0
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$run/conf/cups-files.conf" <<EOF
ServerRoot $run/conf
RequestRoot $run/spool
TempDir $run/spool/tmp
CacheDir $run/cache
StateDir $run/state
ErrorLog $run/log/error_log
AccessLog $run/log/access_log
PageLog $run/log/page_log
FileDevice Yes
Sandboxing Relaxed
User $user
Group $group
EOF
# Starts cupsd in the background and notes its pid.
cat >"$run/start-cupsd" <<EOF
#!/usr/bin/env bash
PATH=\$PATH:/usr/sbin cupsd -f -c "$run/conf/cupsd.conf" -s "$run/conf/cups-files.conf" >>"$run/log/stdout" 2>&1 </dev/null &
echo \$! >"$run/cupsd.pid"
EOF
chmod 755 "$run/start-cupsd"
"$run/start-cupsd"
pid=$(cat "$run/cupsd.pid")
export CUPS_SERVER=127.0.0.1:$port
up=""
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  lpstat -r >/dev/null 2>&1 && { up=1; break; }
  sleep 0.2
done
if [ -z "$up" ]; then
  pid_alive=$(kill -0 "$pid" 2>/dev/null && echo yes)
  skip "cupsd could not start: $(cat "$run/log/stdout" 2>/dev/null; grep -E '^[EX] ' "$run/log/error_log" 2>/dev/null | tail -3)${pid_alive:+ (it runs but does not answer)}"
fi

# A scheduler just started may turn the first request away: asked again.
admin() {
  for _ in $(seq 20); do
    lpadmin "$@" >"$run/log/lpadmin" 2>&1 && return 0
    sleep 0.3
  done
  return 1
}
admin -p vmapdf -E -v "file://$run/pdf/vmapdf.pdf" -P "$ppd" -o PageSize=A4 ||
  fail "lpadmin could not add the PDF queue: $(cat "$run/log/lpadmin")"
admin -d vmapdf || fail "lpadmin could not make vmapdf the default queue: $(cat "$run/log/lpadmin")"
admin -p vmaletter -E -v "file://$run/pdf/vmaletter.pdf" -P "$ppd" -o PageSize=Letter ||
  fail "lpadmin could not add the Letter queue: $(cat "$run/log/lpadmin")"
admin -p vmahold -E -v "file://$run/pdf/vmahold.pdf" -P "$ppd" -o PageSize=A4 -o job-hold-until-default=indefinite ||
  fail "lpadmin could not add the holding queue: $(cat "$run/log/lpadmin")"

VMA_CUPS_QUEUE=vmapdf VMA_CUPS_LETTER=vmaletter VMA_CUPS_HOLD=vmahold VMA_CUPS_SPOOL="$run/spool" \
  VMA_CUPS_PDF="$run/pdf" VMA_CUPS_OUT="$out" VMA_CUPSD_START="$run/start-cupsd" VMA_CUPSD_PIDFILE="$run/cupsd.pid" \
  "$tests" || fail "the printing tests failed (cupsd's log: $out/cupsd-error_log)"
echo "Pictures of printed pages: $out/*.png"
echo "PASS"
