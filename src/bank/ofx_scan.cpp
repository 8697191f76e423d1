// The pass over an OFX file's tags.
#include "bank/ofx_scan.h"

#include <algorithm>
#include <cctype>

#include "bank/statement_values.h"

namespace vma::bank {

namespace {

// Walks the text tag by tag and collects statements with their dates, ledger balance and
// transactions. Run loops over NextTag, which leaves a tag's name, value and line in members, and
// passes each tag to OnStart or OnEnd. Flags record which element the walk is inside, so one tag
// name can count in one place and be ignored in another. A transaction waits in posted_ and
// amount_ until EndTransaction adds it to the latest statement. Fail keeps the first error, which
// stops the loop. A Scanner is good for one Run, as the result is moved out.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  OfxScan Run() {
    while (scan_.error.empty() && NextTag()) closing_ ? OnEnd() : OnStart();
    if (!scan_.error.empty()) return std::move(scan_);
    if (inTransaction_) EndTransaction();
    if (!sawOfx_) {
      scan_.error = "no <OFX> element: this is not an OFX file";
    } else if (scan_.error.empty() && scan_.statements.empty()) {
      scan_.error = sawInvestment_ ? "an investment statement (<INVSTMTRS>), not a bank account's"
                                   : "no bank statement (<STMTRS> or <CCSTMTRS>) in the file";
    }
    return std::move(scan_);
  }

 private:
  void Fail(int line, const std::string& message) {
    if (scan_.error.empty()) scan_.error = "line " + std::to_string(line) + ": " + message;
  }

  // Moves forward only: to must not be before pos_. Counting just the newlines passed over keeps
  // line_ right without rescanning from the start.
  void Advance(size_t to) {
    line_ += int(std::count(text_.begin() + long(pos_), text_.begin() + long(to), '\n'));
    pos_ = to;
  }

  // The next start or end tag: its name in capitals and the text after it
  // up to the next tag. Processing instructions, declarations and comments
  // are passed over.
  bool NextTag() {
    for (;;) {
      const size_t open = text_.find('<', pos_);
      if (open == std::string_view::npos) return false;
      Advance(open);
      const bool comment = text_.substr(open, 4) == "<!--";
      const size_t close = text_.find(comment ? "-->" : ">", open);
      if (close == std::string_view::npos) return false;
      // Passed over whole up to its own end mark, so that tags inside a comment are not taken for
      // real ones.
      if (comment || text_[open + 1] == '?' || text_[open + 1] == '!') {
        Advance(close + 1);
        continue;
      }
      std::string_view name = text_.substr(open + 1, close - open - 1);
      closing_ = !name.empty() && name.front() == '/';
      if (closing_) name.remove_prefix(1);
      name = name.substr(0, std::min(name.find_first_of(" \t\r\n"), name.size()));
      name_.assign(name);
      for (char& c : name_) c = char(std::toupper(static_cast<unsigned char>(c)));
      tagLine_ = line_;
      // The value ends at the next '<' of any kind, so an SGML element without an end tag reads
      // the same as an XML one. That '<' is not consumed; the next call starts from it.
      const size_t next = std::min(text_.find('<', close + 1), text_.size());
      value_ = Trimmed(text_.substr(close + 1, next - close - 1));
      Advance(close + 1);
      return true;
    }
  }

  void OnStart() {
    if (name_ == "OFX") sawOfx_ = true;
    if (name_ == "INVSTMTRS") sawInvestment_ = true;
    if (name_ == "STMTRS" || name_ == "CCSTMTRS") {
      scan_.statements.push_back(ScannedStatement{tagLine_, {}, {}, {}, {}});
      inStatement_ = true;
    }
    if (!inStatement_) return;
    if (name_ == "STMTTRN") StartTransaction();
    if (name_ == "LEDGERBAL") inLedger_ = true;
    // Both balances hold a <BALAMT>; clearing the flag here keeps the available one out of closing
    // even if </LEDGERBAL> was left out.
    if (name_ == "AVAILBAL") inLedger_ = false;
    if (inTransaction_) return TransactionValue();
    if (name_ == "DTSTART") scan_.statements.back().from = DateValue();
    if (name_ == "DTEND") scan_.statements.back().to = DateValue();
    if (name_ == "BALAMT" && inLedger_) scan_.statements.back().closing = AmountValue();
  }

  void OnEnd() {
    // The end of the list or of the statement also closes a transaction that has no end tag of its
    // own.
    if (name_ == "STMTTRN" || name_ == "BANKTRANLIST" || name_ == "STMTRS" || name_ == "CCSTMTRS") {
      if (inTransaction_) EndTransaction();
    }
    if (name_ == "LEDGERBAL") inLedger_ = false;
    if (name_ == "STMTRS" || name_ == "CCSTMTRS") inStatement_ = false;
  }

  void StartTransaction() {
    if (inTransaction_) EndTransaction();
    inTransaction_ = true;
    transactionLine_ = tagLine_;
    posted_.reset();
    amount_.reset();
  }

  void TransactionValue() {
    if (name_ == "DTPOSTED") posted_ = DateValue();
    if (name_ == "TRNAMT") amount_ = AmountValue();
  }

  // Both values are required, because a missing date or amount must refuse the file rather than
  // pass as a default.
  void EndTransaction() {
    inTransaction_ = false;
    if (!posted_) return Fail(transactionLine_, "<STMTTRN> without <DTPOSTED>");
    if (!amount_) return Fail(transactionLine_, "<STMTTRN> without <TRNAMT>");
    scan_.statements.back().transactions.push_back(ScannedTransaction{transactionLine_, *posted_, *amount_});
  }

  std::optional<BankDate> DateValue() {
    std::optional<BankDate> date = ParseCompactDate(value_);
    if (!date) Fail(tagLine_, "<" + name_ + "> " + Quoted(value_) + " is not a date (YYYYMMDD)");
    return date;
  }

  std::optional<int64_t> AmountValue() {
    std::optional<int64_t> cents = ParseCents(value_);
    // The comma form is tried only after the default form fails, so a value that both would accept
    // takes the default reading.
    if (!cents) cents = ParseCents(value_, AmountForm{','});
    if (!cents) Fail(tagLine_, "<" + name_ + "> " + Quoted(value_) + " is not an amount");
    return cents;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  OfxScan scan_;
  std::string name_;
  std::string_view value_;
  bool closing_ = false;
  int tagLine_ = 0, transactionLine_ = 0;
  bool sawOfx_ = false, sawInvestment_ = false;
  bool inStatement_ = false, inTransaction_ = false, inLedger_ = false;
  std::optional<BankDate> posted_;
  std::optional<int64_t> amount_;
};

}  // namespace

OfxScan ScanOfx(std::string_view content) { return Scanner(content).Run(); }

}  // namespace vma::bank
