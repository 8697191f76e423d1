// The scripted backend used by the tests.
#include "platform/scripted_backend.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace vma::platform {

namespace {

// A key without a character has ch 0 and is told apart by its scan code alone. ReadKey relies on
// this form when it looks for Insert.
Key Ext(int scan) { return Key{0, uint8_t(scan)}; }

// Built once, at the first call. Lookups are exact, so "esc" or "alt-s" is not found.
const std::map<std::string, Key>& NamedKeys() {
  static const std::map<std::string, Key> keys = [] {
    std::map<std::string, Key> k;
    for (int i = 1; i <= 10; ++i) {
      std::string n = std::to_string(i);
      // Each group of ten is one run of scan codes: F1 to F10 are 0x3B to 0x44, Shift 0x54 to
      // 0x5D, Ctrl 0x5E to 0x67 and Alt 0x68 to 0x71.
      k["F" + n] = Ext(0x3B + i - 1);
      k["Shift-F" + n] = Ext(0x54 + i - 1);
      k["Ctrl-F" + n] = Ext(0x5E + i - 1);
      k["Alt-F" + n] = Ext(0x68 + i - 1);
    }
    // Scan codes follow the keyboard's rows, not the alphabet, so each string must keep its row's
    // order: Alt-Q is 0x10, Alt-P 0x19, and Alt-S, second in its row, 0x1F.
    const char* alt = "QWERTYUIOP";
    for (int i = 0; alt[i]; ++i) k[std::string("Alt-") + alt[i]] = Ext(0x10 + i);
    alt = "ASDFGHJKL";
    for (int i = 0; alt[i]; ++i) k[std::string("Alt-") + alt[i]] = Ext(0x1E + i);
    alt = "ZXCVBNM";
    for (int i = 0; alt[i]; ++i) k[std::string("Alt-") + alt[i]] = Ext(0x2C + i);
    // Ctrl letters are the control characters 1 to 26 with scan 0, so Ctrl-M is the same key as
    // Enter (13) and Ctrl-I the same as Tab (9).
    for (char c = 'A'; c <= 'Z'; ++c) k[std::string("Ctrl-") + c] = Key{uint8_t(c - 'A' + 1), 0};
    k["Esc"] = Key{27, 0};
    k["Enter"] = Key{13, 0};
    k["Tab"] = Key{9, 0};
    k["Backspace"] = Key{8, 0};
    k["Shift-Tab"] = Ext(0x0F);
    k["Home"] = Ext(0x47);
    k["Up"] = Ext(0x48);
    k["PgUp"] = Ext(0x49);
    k["Left"] = Ext(0x4B);
    k["Right"] = Ext(0x4D);
    k["End"] = Ext(0x4F);
    k["Down"] = Ext(0x50);
    k["PgDn"] = Ext(0x51);
    k["Ins"] = Ext(0x52);
    k["Del"] = Ext(0x53);
    return k;
  }();
  return keys;
}

}  // namespace

Key KeyByName(const std::string& name) {
  auto& keys = NamedKeys();
  auto it = keys.find(name);
  if (it != keys.end()) return it->second;
  // Only a single byte stands for itself; the empty string and longer unknown names throw.
  if (name.size() == 1) return Key{uint8_t(name[0]), 0};
  throw std::invalid_argument("unknown key name: " + name);
}

ScriptedPlatform::ScriptedPlatform() {
  // Blank screen as the shell left it; the clock at a fixed known moment.
  for (int i = 0; i < kScreenBytes; i += 2) {
    screen_[i] = ' ';
    screen_[i + 1] = 0x07;
  }
  SetClock(2026, 12, 22, 10, 0, 0);
}

void ScriptedPlatform::SetClock(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether summer time holds, as the moment is given in
  // local time.
  tm.tm_isdst = -1;
  micros_ = int64_t(mktime(&tm)) * 1000000;
  // Drops any offset that SetDate or SetTime left, so Now answers with the moment just set.
  clock_ = OffsetClock{};
}

// Names are looked up while queueing, so a misspelt one throws here and not when the program reads
// it. ScrollLock and Hangup are caught first because KeyByName does not know them.
void ScriptedPlatform::Keys(std::initializer_list<std::string> names) {
  for (auto& n : names) {
    if (n == "ScrollLock") {
      script_.push_back(Item{platform::Key{}, 0, true});
      continue;
    }
    if (n == "Hangup") {
      Item item{platform::Key{}, 0};
      item.hangup = true;
      script_.push_back(item);
      continue;
    }
    script_.push_back(Item{KeyByName(n), 0});
  }
}

void ScriptedPlatform::TypeAhead(std::initializer_list<std::string> names) {
  for (auto& n : names) {
    Item item{KeyByName(n), 0};
    item.typeAhead = true;
    script_.push_back(item);
  }
}

void ScriptedPlatform::Type(const std::string& text) {
  // Each byte becomes one key as it stands: a newline is typed as 10, not as Enter's 13.
  for (char c : text) script_.push_back(Item{platform::Key{uint8_t(c), 0}, 0});
}

void ScriptedPlatform::Wait(int milliseconds) {
  script_.push_back(Item{platform::Key{}, int64_t(milliseconds) * 1000});
}

size_t ScriptedPlatform::PendingKeys() const {
  size_t n = buffer_.size();
  for (auto& item : script_) n += item.waitMicros == 0 && !item.scrollLock && !item.hangup;
  return n;
}

void ScriptedPlatform::Advance(int64_t micros) { micros_ += micros; }

// Takes items strictly from the head, so nothing overtakes a key or pause still standing there.
// With "a" and "b" queued, an idle call types "a" and leaves "b" for a later wait. Pauses are
// never used up here; WaitForKeyOrTick and Sleep run them down.
void ScriptedPlatform::Pump(bool idle) {
  while (!script_.empty()) {
    auto& head = script_.front();
    if (head.scrollLock) {
      shift_ ^= kScrollLockBit;
    } else if (head.hangup) {
      // Reached when the keys before it have been read, as a signal would.
      if (!idle || !buffer_.empty()) return;
      endRequested_ = true;
    } else if (head.waitMicros == 0 && (head.typeAhead || (idle && buffer_.empty()))) {
      buffer_.push_back(head.key);
      // One typed key ends the idle state, but the loop goes on, so a type-ahead key or Scroll
      // Lock right behind it still takes effect.
      idle = false;
    } else {
      return;
    }
    script_.pop_front();
  }
}

bool ScriptedPlatform::KeyWaiting() {
  // Not idle: a program that merely tests for a key sees type-ahead, but not the ordinary keys
  // still in the script.
  Pump(false);
  return !buffer_.empty();
}

platform::Key ScriptedPlatform::ReadKey() {
  Pump(false);
  if (buffer_.empty()) Pump(true);
  if (buffer_.empty()) throw ScriptEnded();
  platform::Key k = buffer_.front();
  buffer_.pop_front();
  // The Insert key changes the keyboard's Insert state as it is read.
  if (k == platform::Key{0, 0x52}) shift_ ^= kInsertBit;
  return k;
}

bool ScriptedPlatform::EndRequested() {
  // Asking counts as idle once a hang-up heads the script and the keys before it are read, so a
  // program that tests for the end without waiting sees it too.
  if (!endRequested_ && !script_.empty() && script_.front().hangup && buffer_.empty()) Pump(true);
  return endRequested_;
}

void ScriptedPlatform::WaitForKeyOrTick() {
  Pump(false);
  if (!buffer_.empty()) return;
  // The wait that sees the end asked for returns at once, as a signal
  // wakes the terminal's.
  if (endRequested_ && !endReported_) {
    endReported_ = true;
    return;
  }
  // No key or pause is left to end the wait, so throwing keeps the program from waiting for ever.
  if (script_.empty()) throw ScriptEnded();
  auto& head = script_.front();
  if (head.waitMicros == 0) {
    Pump(true);
    return;
  }
  // A pause in the script: the clock runs to the next second or the pause's end.
  int64_t toNextSecond = 1000000 - (micros_ % 1000000);
  // With the clock 0.4 s into a second and a pause of 2 s, successive calls step 0.6 s, 1 s and
  // 0.4 s, so the program sees each new second.
  int64_t step = std::min(toNextSecond, head.waitMicros);
  Advance(step);
  head.waitMicros -= step;
  if (head.waitMicros == 0) script_.pop_front();
}

void ScriptedPlatform::Sleep(int milliseconds) {
  int64_t left = int64_t(milliseconds) * 1000;
  // The clock takes the whole time at once; the loop below only charges the same time to the
  // script's pauses and must not advance it again. Sleep(500) before a 200 ms pause leaves 300 ms,
  // so the next key is typed; before an 800 ms pause it leaves 300 ms of pause and types nothing.
  Advance(left);
  Pump(false);
  while (left > 0 && !script_.empty() && script_.front().waitMicros > 0) {
    auto& pause = script_.front();
    int64_t step = std::min(left, pause.waitMicros);
    pause.waitMicros -= step;
    left -= step;
    if (pause.waitMicros == 0) script_.pop_front();
  }
  // Time passed: a key may have been typed meanwhile.
  if (left > 0) Pump(true);
}

namespace {

int StatusOf(PortMode mode) {
  switch (mode) {
    case PortMode::Capture: return kPrinterSelected | kPrinterNotBusy;
    case PortMode::NotConnected: return kPrinterNoPort;
    case PortMode::TimeOut: return kPrinterTimeOut;
    case PortMode::OutOfPaper: return kPrinterOutOfPaper | kPrinterSelected;
    case PortMode::IoError: return kPrinterIoError;
  }
  return kPrinterNoPort;
}

// A failed port that is set to recover works again once it has given its
// failing answers.
void Recover(ScriptedPort& p) {
  // With recoverAfter 2, two answers fail and the third finds the port working. A value of -1
  // never gets to 0, so the port stays failed.
  if (p.mode != PortMode::Capture && p.recoverAfter == 0) {
    p.mode = PortMode::Capture;
    p.recoverAfter = -1;
  }
}

void CountFailure(ScriptedPort& p) {
  if (p.recoverAfter > 0) --p.recoverAfter;
}

}  // namespace

void ScriptedPlatform::UseHostPorts() {
  host_ = std::make_unique<PrinterPorts>(&disk_);
  // Codes set before the host ports existed are handed on here, since PrinterSetCodes could not
  // reach them then.
  host_->SetCodes(codes_);
  hosted_.fill(true);
  hostSerial_ = std::make_unique<SerialPort>();
}

void ScriptedPlatform::UseHostPort(int port, const std::string& target) {
  // Makes host_ if need be, before it is used below. The port must be 0 to 3, as it indexes the
  // arrays unchecked.
  HostPorts();
  hostTargets_[size_t(port)] = target;
  hosted_[size_t(port)] = true;
  // All four targets are passed each time, so ports set by earlier calls keep theirs.
  host_->SetTargets(hostTargets_);
}

int ScriptedPlatform::PrinterStatus(int port) {
  if (Hosted(port)) return host_->Status(port);
  if (port < 0 || port > 3) return kPrinterNoPort;
  auto& p = ports_[port];
  Recover(p);
  // A status query uses up a failing answer just as a send does.
  if (p.mode != PortMode::Capture) CountFailure(p);
  return StatusOf(p.mode);
}

int ScriptedPlatform::PrinterSend(int port, uint8_t ch) {
  if (Hosted(port)) return host_->Send(port, ch);
  if (port < 0 || port > 3) return kPrinterNoPort;
  auto& p = ports_[port];
  // A busy answer takes no byte and touches no failure count; only PrinterWait brings the port
  // nearer to ready.
  if (p.busyWaits > 0) return kPrinterBusy;
  Recover(p);
  if (p.mode != PortMode::Capture) {
    CountFailure(p);
    return StatusOf(p.mode);
  }
  // With failAfter 2, two bytes are taken and the third is refused without entering printed. That
  // refusal already counts towards recoverAfter, so with 1 there, sending the byte again prints it
  // once.
  if (p.failAfter == 0) {
    p.mode = p.failMode;
    p.failAfter = -1;
    CountFailure(p);
    return StatusOf(p.mode);
  }
  if (p.failAfter > 0) --p.failAfter;
  p.printed.push_back(char(ch));
  return StatusOf(p.mode);
}

// A scripted port answers character by character, as its failures count them.
int ScriptedPlatform::PrinterSendText(int port, std::string_view text, size_t* taken) {
  if (Hosted(port)) return host_->SendText(port, text, taken);
  return Platform::PrinterSendText(port, text, taken);
}

void ScriptedPlatform::PrinterWait(int port, int milliseconds) {
  if (Hosted(port)) {
    host_->Wait(port, milliseconds);
  } else if (port >= 0 && port <= 3) {
    auto& p = ports_[port];
    ++p.waits;
    // Busy waits go first: with busyWaits 1 and endWaits 2, the port takes bytes after one wait
    // and ends a job after three.
    if (p.busyWaits > 0) {
      --p.busyWaits;
    } else if (p.endWaits > 0) {
      --p.endWaits;
    }
  }
  // Hosted ports come here too, so the script's clock and pauses move along with the real wait.
  Sleep(milliseconds);
}

JobState ScriptedPlatform::PrinterEndJob(int port) {
  if (Hosted(port)) return host_->EndJob(port);
  if (port < 0 || port > 3) return JobState::Done;
  auto& p = ports_[port];
  if (p.endWaits > 0) return JobState::Waiting;
  // A failed end leaves jobStart alone, so the same job can be ended again whole. A negative count
  // is never used up.
  if (p.jobFailures != 0) {
    if (p.jobFailures > 0) --p.jobFailures;
    return JobState::Failed;
  }
  ++p.jobsEnded;
  // A test may have cleared what was printed before.
  p.jobs.push_back(p.printed.substr(std::min(p.jobStart, p.printed.size())));
  // printed keeps all jobs in a row: after jobs "ab" and "cd" it holds four bytes and the next job
  // begins at 4.
  p.jobStart = p.printed.size();
  return JobState::Done;
}

void ScriptedPlatform::PrinterDropJob(int port) {
  if (Hosted(port)) return host_->DropJob(port);
  if (port < 0 || port > 3) return;
  ++ports_[port].jobsDropped;
  // The dropped bytes stay in printed; moving the start past them keeps them out of the next job.
  ports_[port].jobStart = ports_[port].printed.size();
}

std::string ScriptedPlatform::PrinterProblem(int port) {
  if (Hosted(port)) return host_->Problem(port);
  return port >= 0 && port <= 3 ? ports_[port].problem : "";
}

void ScriptedPlatform::PrinterSetCodes(const PrinterCodes& codes) {
  codes_ = codes;
  if (host_) host_->SetCodes(codes);
}

void ScriptedPlatform::PrinterPageMayEnd(int port) {
  if (Hosted(port)) return host_->PageMayEnd(port);
  // The mark is an offset into printed, so it stands just before the next byte to be sent.
  if (port >= 0 && port <= 3) ports_[size_t(port)].pageEnds.push_back(ports_[size_t(port)].printed.size());
}

void ScriptedPlatform::PrinterNameDocument(int port, const PrintJobName& name) {
  if (Hosted(port)) return host_->NameDocument(port, name);
  if (port >= 0 && port <= 3) ports_[size_t(port)].documents.emplace_back(ports_[size_t(port)].printed.size(), name);
}

bool ScriptedPlatform::PrinterJobReached(int port) {
  if (Hosted(port)) return host_->JobReached(port);
  return port >= 0 && port <= 3 && ports_[size_t(port)].printed.size() > ports_[size_t(port)].jobStart;
}

void ScriptedPlatform::PrinterTakeBackLeftJobs() {
  if (host_) host_->TakeBackLeftJobs();
}

// Making the host ports marks none as hosted, so this call alone leaves the scripted answers in
// force.
PrinterPorts& ScriptedPlatform::HostPorts() {
  if (!host_) {
    host_ = std::make_unique<PrinterPorts>(&disk_);
    host_->SetCodes(codes_);
  }
  return *host_;
}

void ScriptedPlatform::SerialInit() {
  // UseHostPorts makes host_ before hostSerial_, so host_ can be used wherever hostSerial_ is set.
  if (!hostSerial_) return;
  hostSerial_->SetDevice(host_->SerialDevice());
  hostSerial_->Init();
}

void ScriptedPlatform::SerialSend(uint8_t ch) {
  serial_.push_back(ch);
  if (hostSerial_) {
    hostSerial_->SetDevice(host_->SerialDevice());
    hostSerial_->Send(ch);
  }
}

std::string ScriptedPlatform::Row(int row) const { return Text(row, 1, 80); }

std::string ScriptedPlatform::Text(int row, int col, int count) const {
  std::string s;
  // Rows and columns count from 1 and the text stops at column 80: Text(1, 78, 10) gives three
  // characters. They are the raw screen bytes.
  for (int i = 0; i < count && col + i <= 80; ++i) s.push_back(char(Char(row, col + i)));
  return s;
}

bool ScriptedPlatform::Shows(const std::string& text) const {
  for (int r = 1; r <= 25; ++r) {
    // Rows are searched one by one, so text that runs on into the next row is not found.
    if (Row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace vma::platform
