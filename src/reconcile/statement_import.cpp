// Reading a statement against the register, and the two postings of an
// import: the matches marked, a bank line entered.
#include "reconcile/statement_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bank/csv_layout.h"
#include "ledger/check_register.h"
#include "machine/cp437.h"
#include "platform/platform.h"
#include "reconcile/log_files.h"
#include "records/real48.h"
#include "storage/host_open.h"
#include "storage/posting.h"
#include "tui/format.h"
#include "tui/messages.h"

namespace vma::reconcile {

namespace {

// The statement file, wherever the user keeps it. Only a regular file is
// read (a FIFO would never end), and none larger than a statement can be.
std::string ReadHostFile(const std::string& path, std::string* content) {
  int fd = -1;
  // A result other than zero or kNotRegularFile is taken as an errno value, which strerror turns
  // into the reason shown.
  const int opened = platform::OpenRegularHostFile(path, O_RDONLY, &fd);
  if (opened == platform::kNotRegularFile) return path + " is no regular file";
  if (opened != 0) return "cannot open " + path + ": " + std::strerror(opened);
  struct stat st {};
  std::string why;
  // The size is asked of the open descriptor, not of the path, so it belongs to the file that will
  // be read even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0) {
    why = "cannot read " + path + ": " + std::strerror(errno);
  } else if (uint64_t(st.st_size) > bank::kStatementBytesLimit) {
    why = path + " is " + std::to_string(st.st_size) + " bytes, larger than any bank statement";
  } else {
    char chunk[65536];
    for (;;) {
      const ssize_t got = read(fd, chunk, sizeof chunk);
      // A signal can interrupt a read before it delivers bytes; the read is tried again and the
      // content gathered so far is kept.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) why = "cannot read " + path + ": " + std::strerror(errno);
      if (got <= 0) break;
      content->append(chunk, size_t(got));
      // A file may grow after the size check. This ends the loop with at most one chunk of 65536
      // bytes beyond the limit.
      if (content->size() > bank::kStatementBytesLimit) break;
    }
  }
  close(fd);
  return why;
}

// Amounts go to the matcher as whole cents, so 12.34 becomes 1234 and is compared as an integer,
// not as a binary fraction.
int64_t Cents(const Real48& value) { return CentsOf(value.ToDouble()); }

// A void as the window enters it (F5): a plus entry that names the check.
bool IsVoid(const CheckEntry& e) { return e.sign > 0 && e.Text().compare(17, 4, "Void") == 0; }

// The void test comes first because a void has a plus sign and would otherwise pass for a deposit.
// Among the entries that take money out, a check number makes the difference: a minus entry with
// number 1141 is a check, one without a number a debit.
bank::EntryKind KindOf(const CheckEntry& e) {
  if (IsVoid(e)) return bank::EntryKind::kVoid;
  if (e.sign < 0 || e.amount.ToDouble() < 0) {
    return e.CheckNumber() > 0 ? bank::EntryKind::kCheck : bank::EntryKind::kDebit;
  }
  return bank::EntryKind::kDeposit;
}

// The entries in memory as the matcher sees them, known by their record
// numbers in CHECKS.VMA.
std::vector<bank::RegisterEntry> RegisterEntries() {
  std::vector<bank::RegisterEntry> entries;
  // Entries are held from index 1, so the loop runs up to and including count.
  for (int i = 1; i <= g_checks.count; ++i) {
    const CheckEntry& e = g_checks.entries[size_t(i)];
    const std::string text = e.Text();
    // With firstRecord 201, the entry at position 3 is known as record 203. The text columns used
    // are the date at 5 to 9 and the description from 17 on.
    entries.push_back({int(g_checks.firstRecord) + i - 1, KindOf(e), e.CheckNumber(), text.substr(5, 5),
                       Cents(e.amount), e.Reconciled(), text.substr(17, 30)});
  }
  return entries;
}

// The register's position of a record number; 0 when it is not in memory.
int PositionOf(int record) {
  // The reverse of the numbering in RegisterEntries: record 203 with firstRecord 201 gives
  // position 3. Positions start at 1, which leaves 0 free to mean "not in memory".
  const int64_t position = record - g_checks.firstRecord + 1;
  return position >= 1 && position <= g_checks.count ? int(position) : 0;
}

// An empty string means success. A message from parsing gets the log's name in front, while one
// from ReadCompanyFile is passed on as it is.
std::string ReadLog(std::vector<bank::ImportedLine>* records) {
  std::vector<uint8_t> bytes;
  if (std::string why = ReadCompanyFile(bank::kImportLogName, &bytes); !why.empty()) return why;
  const std::string why = bank::ReadImportLog(bytes, records);
  return why.empty() ? why : std::string(bank::kImportLogName) + ": " + why;
}

// Both callers run this inside an open posting, after the register's own write and before the
// commit.
bool AppendToLog(const std::vector<bank::ImportedLine>& records) {
  return AppendLogRecords(bank::kImportLogName, bank::PackImportLog(records), bank::kImportRecordBytes);
}

// The reconciled mark is the last character of the display line, so the text must be at full
// length before it is indexed here.
void SetMark(CheckEntry& e) {
  std::string text = e.Text();
  text[kCheckLineLength - 1] = '*';
  e.SetText(text);
}

// The register's display line of a bank line entered.
std::string EntryLine(const bank::StatementLine& line) {
  char head[16];
  // The number has four columns, so check 12345 is shown as 2345. Without a number five blanks
  // take its place, which keeps the date at column 5, where RegisterEntries and the result rows
  // read it.
  if (line.checkNumber > 0) {
    std::snprintf(head, sizeof head, "%04d %02d-%02d ", int(line.checkNumber % 10000), line.date.month,
                  line.date.day);
  } else {
    std::snprintf(head, sizeof head, "     %02d-%02d ", line.date.month, line.date.day);
  }
  // The cut comes after the conversion, when each character is one byte, so it cannot split a
  // UTF-8 sequence. Padding to 30 keeps the closing asterisk in its fixed column.
  std::string text = RegisterText(line.text).substr(0, 30);
  text.resize(30, ' ');
  return std::string(head) + AccountNumberText(0) + " " + text + "*";
}

// The code points of UTF-8 text; false when it is not UTF-8.
bool DecodeUtf8(const std::string& text, std::u32string* points) {
  for (size_t i = 0; i < text.size();) {
    const auto c = uint8_t(text[i]);
    // The lead byte tells how many continuation bytes follow; -1 stands for a byte that cannot
    // lead. For C3 A9, more is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    const int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Refuses a sequence cut off by the end of the text, so the inner loop never reads past it.
    if (more < 0 || i + size_t(more) >= text.size()) return false;
    char32_t point = more == 0 ? c : char32_t(c & (0x3F >> more));
    for (int k = 1; k <= more; ++k) {
      const auto next = uint8_t(text[i + size_t(k)]);
      // Points decoded before the bad byte stay in the vector, so a caller that gets false has to
      // clear it before using it again.
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    points->push_back(point);
    i += size_t(more) + 1;
  }
  return true;
}

}  // namespace

// The text is decoded as a whole: a single invalid byte makes all of it count as Latin-1, where
// each byte value is its own code point. The result has one byte per character, which the column
// arithmetic of the rows relies on.
std::string RegisterText(const std::string& bankText) {
  std::u32string points;
  if (!DecodeUtf8(bankText, &points)) {
    // Not UTF-8: a CSV of the bank's own bytes, taken as Latin-1.
    points.clear();
    for (char c : bankText) points.push_back(char32_t(uint8_t(c)));
  }
  std::string out;
  for (char32_t point : points) {
    // Control characters become blanks, so a tab or line break in the bank's text cannot disturb a
    // row.
    const uint8_t byte = point < 0x20 || point == 0x7F ? ' ' : platform::UnicodeToCp437(point);
    out += byte == 0 ? '?' : char(byte);
  }
  return out;
}

// The import is filled only once the file and the layout have been accepted, so those refusals
// leave it as it was. A log that cannot be read is found later, in Rematch, when the statement is
// already stored.
std::string ReadStatementFile(const std::string& path, StatementImport* import) {
  std::string content;
  if (std::string why = ReadHostFile(path, &content); !why.empty()) return why;
  std::vector<uint8_t> layout;
  if (std::string why = ReadCompanyFile(bank::kCsvLayoutName, &layout); !why.empty()) return why;
  const bank::StatementRead read =
      bank::ReadStatement(content, std::string_view(reinterpret_cast<const char*>(layout.data()), layout.size()));
  if (!read.ok()) return read.error;
  if (read.statements.empty()) return "the file holds no statement";
  if (read.statements.size() > 1) {
    return "the file holds the statements of " + std::to_string(read.statements.size()) +
           " accounts; download one account's statement";
  }
  import->fileName = path;
  import->statement = read.statements[0];
  import->keys = bank::LineKeys(import->statement);
  return Rematch(import);
}

// The log is read from disk each time, so records just appended count. If that fails, the previous
// result stays in place.
std::string Rematch(StatementImport* import) {
  std::vector<bank::ImportedLine> log;
  if (std::string why = ReadLog(&log); !why.empty()) return why;
  import->result = bank::MatchStatement(import->statement, RegisterEntries(), Cents(g_checks.reconciled), log);
  return std::string();
}

// Entries are changed in memory while their log records are gathered; then the register is saved,
// the log appended and the posting committed.
bool MarkMatches(StatementImport* import) {
  const bank::Reconciliation& r = import->result;
  if (r.matches.empty() && r.markedBefore.empty()) return true;
  std::vector<bank::ImportedLine> records;
  const bank::BankDate today = Today();
  Posting posting;
  if (!posting.Began()) return false;
  // Has to come before the first SetMark, while the register is still unchanged.
  posting.Keep(g_checks);
  for (const bank::LineEntry& m : r.matches) {
    const int position = PositionOf(m.entry);
    // An entry that is not in memory gets neither mark nor log record, so the log does not claim a
    // mark that was not made.
    if (position == 0) continue;
    SetMark(g_checks.entries[size_t(position)]);
    records.push_back(bank::RecordOf(import->statement, import->keys, m.line, bank::ImportAction::kMarked, m.entry, today));
  }
  // These entries carry their mark already, so only the log gains a record.
  for (const bank::LineEntry& m : r.markedBefore) {
    records.push_back(
        bank::RecordOf(import->statement, import->keys, m.line, bank::ImportAction::kMarkedBefore, m.entry, today));
  }
  // The && chain stops at the first failure, so the commit is reached only when both writes
  // succeeded.
  const bool stands = SaveCheckRegister() && AppendToLog(records) && posting.Commit();
  Rematch(import);
  return stands;
}

bool EnterBankLine(StatementImport* import, int line) {
  // at() throws for an index outside the statement, before any posting is begun.
  const bank::StatementLine& l = import->statement.lines.at(size_t(line));
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_checks);
  CheckEntry entry = CheckEntry::Blank();
  entry.SetText(EntryLine(l));
  // A line of -4250 cents gets sign -1; a line of zero cents counts as plus.
  entry.sign = l.cents < 0 ? -1 : 1;
  entry.amount = CheckCents(double(l.cents) / 100);
  int64_t record = 0;
  // AppendEntry must run first: it fills in the record number that the log record then carries.
  const bool stands = AppendEntry(entry, &record) &&
                      AppendToLog({bank::RecordOf(import->statement, import->keys, line,
                                                  bank::ImportAction::kEntered, int32_t(record), Today())}) &&
                      posting.Commit();
  Rematch(import);
  return stands;
}

}  // namespace vma::reconcile
