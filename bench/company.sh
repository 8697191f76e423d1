# Sourced by the benchmark scripts: the full-size company they start from.
#
#   make_company COMPANY_GEN VMA_DRIVE VMA DIR JOURNAL
#
# company_gen's company (260 customers and suppliers, 260 items, 250 checks,
# a year of daily journals with their totals, 2025) in DIR, with the shipped
# templates, LPT1 printing to the file printed.txt, and one first run of VMA
# that builds the key files and VMA.ENV.
make_company() {
  local gen=$1 drive=$2 vma=$3 dir=$4 journal=$5
  local data
  data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)
  rm -rf "$dir"
  mkdir -p "$dir"
  "$gen" "$dir" "$journal" --year 2025 >/dev/null
  cp "$data"/*.TEM "$dir/"
  echo "LPT1=printed.txt" >"$dir/LPT.CFG"
  : >"$dir/printed.txt"
  "$drive" --dir "$dir" "$vma" idle 'keys:\r' idle 'keys:\e' sleep:100 idle 'keys:y' exit >/dev/null
}
