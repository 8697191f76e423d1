#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the system.
# With "picture", also what scripts/readme-picture.sh needs.
set -euo pipefail
packages=(
  cmake g++ make pkg-config libncurses-dev libgtest-dev tmux
  # the sanitizer stage and the fuzz targets; dates set for the tests
  clang libclang-rt-dev faketime
  # the export tests read what velmor export writes; the install test reads
  # the man pages with man -l
  python3 hledger ledger man-db
  # printing to CUPS queues, and the test's own CUPS with a PDF queue whose
  # pages it renders
  libcups2-dev cups cups-client cups-ipp-utils cups-filters poppler-utils
  # reading the bank's statement files: OFX/QFX and CAMT.053
  libofx-dev libxml2-dev
  # the PDF ports: pages drawn with cairo and pango in a monospaced font
  libcairo2-dev libpango1.0-dev fonts-dejavu-core
)
# the README's picture of the main screen: the PC's font and colours
[ "${1:-}" = picture ] && packages+=(ansilove)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
