// Telling a statement file's format, and what every reader shares.
#include "bank/statement.h"

#include <algorithm>

namespace vma::bank {

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::string_view WithoutLead(std::string_view content) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  while (!content.empty() && (content.front() == ' ' || content.front() == '\t' || content.front() == '\r' ||
                              content.front() == '\n')) {
    content.remove_prefix(1);
  }
  return content;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The years the program's own dates take.
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  return day <= kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

int64_t BankDate::Days() const {
  // Days from the civil date, counted in 400-year eras from March 1 so that
  // the leap day falls at the end of each year.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return int64_t(era) * 146097 + doe - 719468;
}

BankDate BankDate::FromNumber(uint32_t number) {
  return BankDate{int(number / 10000), int(number / 100 % 100), int(number % 100)};
}

StatementRead StatementRead::Refused(std::string message) {
  StatementRead read;
  read.error = std::move(message);
  return read;
}

StatementFormat DetectFormat(std::string_view content) {
  const std::string_view start = WithoutLead(content);
  if (start.substr(0, 9) == "OFXHEADER") return StatementFormat::kOfx;
  if (start.empty() || start.front() != '<') return StatementFormat::kCsv;
  // An OFX 2 file names itself in its second processing instruction, or
  // (some banks leave that out) opens its root soon after.
  const std::string_view head = start.substr(0, 1024);
  if (head.find("<?OFX") != std::string_view::npos || head.find("<OFX>") != std::string_view::npos) {
    return StatementFormat::kOfx;
  }
  return StatementFormat::kCamt;
}

StatementRead ReadStatement(std::string_view content, std::string_view csvLayout) {
  if (content.size() > kStatementBytesLimit) {
    return StatementRead::Refused("the file is " + std::to_string(content.size()) +
                                  " bytes, larger than any bank statement");
  }
  switch (DetectFormat(content)) {
    case StatementFormat::kOfx: return ReadOfx(content);
    case StatementFormat::kCamt: return ReadCamt(content);
    case StatementFormat::kCsv: break;
  }
  return ReadCsv(content, csvLayout);
}

std::vector<Statement> JoinByAccount(std::vector<Statement> parts) {
  std::vector<Statement> joined;
  for (Statement& part : parts) {
    auto same = std::find_if(joined.begin(), joined.end(),
                             [&](const Statement& s) { return s.account == part.account; });
    if (same == joined.end()) {
      joined.push_back(std::move(part));
      continue;
    }
    if (part.from && (!same->from || *part.from < *same->from)) same->from = part.from;
    if (part.to && (!same->to || *part.to > *same->to)) same->to = part.to;
    if (!same->opening) same->opening = part.opening;
    if (part.closing) same->closing = part.closing;
    for (StatementLine& line : part.lines) same->lines.push_back(std::move(line));
  }
  return joined;
}

}  // namespace vma::bank
