// OFX 1.x (SGML), 2.x (XML) and QFX statements, parsed by libofx against
// the OFX document type. libofx reports what it finds through callbacks and
// its complaints on std::cerr; it also takes any bad value it meets for a
// zero or for the time it runs, so the amounts and dates come from the
// program's own scan of the file (ofx_scan.h), and any complaint of libofx
// refuses the file rather than letting a statement in with a line misread.
#include <libofx/libofx.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "bank/ofx_scan.h"
#include "bank/statement.h"
#include "bank/statement_values.h"

namespace vma::bank {

namespace {

struct ParsedTransaction {
  std::string fitid, name, memo, checkNumber;
};

struct Parsed {
  std::vector<std::string> accounts;  // one for each statement, in order
  std::vector<ParsedTransaction> transactions;
  std::string bankError;  // an error the bank's server put in the file
};

int OnStatement(const OfxStatementData data, void* out) {
  std::string account;
  if (data.account_ptr != nullptr && data.account_ptr->account_number_valid) {
    account = data.account_ptr->account_number;
  } else if (data.account_id_valid) {
    account = data.account_id;
  }
  static_cast<Parsed*>(out)->accounts.push_back(account);
  return 0;
}

int OnTransaction(const OfxTransactionData data, void* out) {
  ParsedTransaction t;
  if (data.fi_id_valid) t.fitid = data.fi_id;
  if (data.name_valid) t.name = data.name;
  if (data.memo_valid) t.memo = data.memo;
  if (data.check_number_valid) t.checkNumber = data.check_number;
  static_cast<Parsed*>(out)->transactions.push_back(std::move(t));
  return 0;
}

int OnStatus(const OfxStatusData data, void* out) {
  auto* parsed = static_cast<Parsed*>(out);
  if (data.severity_valid && data.severity == OfxStatusData::ERROR && parsed->bankError.empty()) {
    parsed->bankError = "the bank's file reports an error in <" + std::string(data.ofx_element_name) + ">";
    if (data.server_message_valid && data.server_message != nullptr) {
      parsed->bankError += ": " + std::string(data.server_message);
    } else if (data.code_valid && data.name != nullptr) {
      parsed->bankError += ": " + std::string(data.name);
    }
  }
  return 0;
}

// libofx reads only named files: the contents go to a private temporary
// file for the time of the parse.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(std::string_view content) {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/velmor-ofx-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
      path_.clear();
      return;
    }
    size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    written_ = done == content.size();
    close(fd);
  }
  ~TemporaryCopy() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;
  bool ok() const { return written_; }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
  bool written_ = false;
};

// The first complaint libofx wrote, without the temporary file's name and
// positions (which are not the user's file's lines). OpenSP's own messages
// come on the line after "LibOFX ERROR: OpenSP parser", after ":E: ".
std::string FirstComplaint(const std::string& log) {
  const size_t at = log.find("LibOFX ERROR: ");
  if (at == std::string::npos) return {};
  const size_t end = log.find('\n', at);
  std::string first = log.substr(at + 14, end == std::string::npos ? std::string::npos : end - at - 14);
  if (first.find("OpenSP parser") != std::string::npos && end != std::string::npos) {
    const size_t next = log.find('\n', end + 1);
    const std::string detail = log.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
    const size_t e = detail.find(":E: ");
    first = e == std::string::npos ? detail : detail.substr(e + 4);
  }
  return std::string(Trimmed(first));
}

void QuietLibofx() {
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = false;
  ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = false;
  ofx_ERROR_msg = true;
  ofx_show_position = false;
}

// std::cerr written into a string while it lives.
class CerrCaught {
 public:
  CerrCaught() : old_(std::cerr.rdbuf(log_.rdbuf())) {}
  ~CerrCaught() { std::cerr.rdbuf(old_); }
  CerrCaught(const CerrCaught&) = delete;
  CerrCaught& operator=(const CerrCaught&) = delete;
  std::string str() const { return log_.str(); }

 private:
  std::ostringstream log_;
  std::streambuf* old_;
};

// libofx over the file, its complaints caught from std::cerr (the program
// writes nothing there while it runs).
std::string RunLibofx(std::string_view content, Parsed* parsed) {
  TemporaryCopy copy(content);
  if (!copy.ok()) return "the file could not be copied for the OFX parser";
  QuietLibofx();
  int status = 0;
  std::string log;
  {
    CerrCaught caught;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_statement_cb(context, OnStatement, parsed);
    ofx_set_transaction_cb(context, OnTransaction, parsed);
    ofx_set_status_cb(context, OnStatus, parsed);
    status = libofx_proc_file(context, copy.path(), OFX);
    libofx_free_context(context);
    log = caught.str();
  }
  if (const std::string complaint = FirstComplaint(log); !complaint.empty()) {
    return "the OFX parser refused the file: " + complaint;
  }
  if (status != 0) return "the OFX parser could not read the file";
  return parsed->bankError;
}

std::string TextOf(const ParsedTransaction& t) {
  if (t.name.empty()) return t.memo;
  return t.memo.empty() || t.memo == t.name ? t.name : t.name + " " + t.memo;
}

Statement Built(const ScannedStatement& scanned, const std::string& account,
                std::vector<ParsedTransaction>::const_iterator parsed) {
  Statement s;
  s.account = account;
  s.from = scanned.from;
  s.to = scanned.to;
  s.closing = scanned.closing;
  for (const ScannedTransaction& t : scanned.transactions) {
    s.lines.push_back(StatementLine{t.posted, t.cents, TextOf(*parsed), CheckNumberOf(parsed->checkNumber),
                                    parsed->fitid, t.line});
    ++parsed;
  }
  return s;
}

}  // namespace

StatementRead ReadOfx(std::string_view content) {
  const OfxScan scan = ScanOfx(content);
  if (!scan.error.empty()) return StatementRead::Refused(scan.error);
  Parsed parsed;
  if (std::string error = RunLibofx(content, &parsed); !error.empty()) return StatementRead::Refused(error);
  size_t transactions = 0;
  for (const ScannedStatement& s : scan.statements) transactions += s.transactions.size();
  // The scan and libofx must see the same statements and transactions, or
  // a line's text could be paired with another line's amount.
  if (parsed.accounts.size() != scan.statements.size() || parsed.transactions.size() != transactions) {
    return StatementRead::Refused("the OFX parser read " + std::to_string(parsed.transactions.size()) +
                                  " transactions where the file has " + std::to_string(transactions));
  }
  std::vector<Statement> parts;
  auto next = parsed.transactions.cbegin();
  for (size_t i = 0; i < scan.statements.size(); ++i) {
    parts.push_back(Built(scan.statements[i], parsed.accounts[i], next));
    next += long(scan.statements[i].transactions.size());
  }
  StatementRead read;
  read.statements = JoinByAccount(std::move(parts));
  return read;
}

}  // namespace vma::bank
