// The key decoder: one table of escape sequences (a trie), the control
// codes, and UTF-8 or Latin-1 characters turned into code page 437.
#include "machine/keydecode.h"


#include "machine/cp437.h"

namespace vma::platform {

namespace {

constexpr uint8_t kEsc = 0x1B;

// Scan codes: F-key bases, and the navigation keys plain, with Ctrl and with
// Alt as the enhanced keyboard gave them.
constexpr uint8_t kF1 = 0x3B, kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;
constexpr uint8_t kShiftTab = 0x0F;

enum Modifier { kPlain = 0, kShift = 1, kCtrl = 2, kAlt = 3 };

struct NavKey {
  uint8_t plain, ctrl, alt;
};
constexpr NavKey kUp{0x48, 0x8D, 0x98}, kDown{0x50, 0x91, 0xA0}, kRight{0x4D, 0x74, 0x9D},
    kLeft{0x4B, 0x73, 0x9B}, kHome{0x47, 0x77, 0x97}, kEnd{0x4F, 0x75, 0x9F},
    kInsert{0x52, 0x92, 0xA2}, kDelete{0x53, 0x93, 0xA3}, kPgUp{0x49, 0x84, 0x99},
    kPgDn{0x51, 0x76, 0xA1};

KeyEvent Ext(uint8_t scanCode) { return {KeyAction::Deliver, {0, scanCode}}; }
KeyEvent Char(uint8_t ch) { return {KeyAction::Deliver, {ch, 0}}; }
const KeyEvent kIgnore{KeyAction::Ignore, {}};
const KeyEvent kScrollToggle{KeyAction::ToggleScrollLock, {}};

KeyEvent Nav(const NavKey& key, int mod) {
  return Ext(mod == kCtrl ? key.ctrl : mod == kAlt ? key.alt : key.plain);
}

// F11 is ignored and F12 flips Scroll Lock, whatever the modifier.
KeyEvent FunctionKey(int n, int mod) {
  if (n == 11) return kIgnore;
  if (n == 12) return kScrollToggle;
  static const uint8_t kBase[] = {kF1, kShiftF1, kCtrlF1, kAltF1};
  return Ext(static_cast<uint8_t>(kBase[mod] + n - 1));
}

// The xterm modifier digit: 2 Shift, 3 Alt, 5 Ctrl.
const int kXtermMods[][2] = {{2, kShift}, {3, kAlt}, {5, kCtrl}};

// The VT220 numbers of ESC [ n ~ for F1..F12.
const int kFunctionTilde[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};

// Alt-letter scan codes, A to Z.
const uint8_t kAltLetters[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

std::string Esc(const std::string& rest) { return std::string(1, '\x1b') + rest; }

// Length of an ESC [ or ESC O sequence the table does not know, so that it
// is dropped whole; 0 while it is cut short. A byte that cannot belong to
// it ends it early.
size_t ControlSequenceLength(std::string_view b) {
  if (b.size() >= 3 && b[1] == '[' && b[2] == '[') return b.size() >= 4 ? 4 : 0;
  for (size_t i = 2; i < b.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(b[i]);
    if ((c >= 0x40 && c <= 0x7E) || c == '$') return i + 1;
    if (c < 0x20 || c > 0x7E) return i;
  }
  return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(int escapeMs) : escapeMs_(escapeMs) {
  nodes_.emplace_back();
  AddDefaults();
}

void KeyDecoder::AddDefaults() {
  struct Final {
    char final;
    NavKey key;
  };
  // ESC [ A, ESC O A and the xterm forms ESC [ 1 ; m A.
  for (const Final& f : {Final{'A', kUp}, Final{'B', kDown}, Final{'C', kRight},
                         Final{'D', kLeft}, Final{'H', kHome}, Final{'F', kEnd}}) {
    AddSequence(Esc(std::string("[") + f.final), Nav(f.key, kPlain));
    AddSequence(Esc(std::string("O") + f.final), Nav(f.key, kPlain));
    for (const auto& m : kXtermMods) {
      AddSequence(Esc("[1;" + std::to_string(m[0]) + f.final), Nav(f.key, m[1]));
    }
  }
  // rxvt: Shift-arrows ESC [ a, Ctrl-arrows ESC O a.
  const NavKey arrows[] = {kUp, kDown, kRight, kLeft};
  for (int i = 0; i < 4; ++i) {
    AddSequence(Esc(std::string("[") + static_cast<char>('a' + i)), Nav(arrows[i], kPlain));
    AddSequence(Esc(std::string("O") + static_cast<char>('a' + i)), Nav(arrows[i], kCtrl));
  }
  // ESC [ n ~ with the xterm modifiers; rxvt ends with ^ for Ctrl, $ for Shift.
  auto addTilde = [this](int n, auto event) {
    const std::string num = "[" + std::to_string(n);
    AddSequence(Esc(num + "~"), event(kPlain));
    AddSequence(Esc(num + "^"), event(kCtrl));
    AddSequence(Esc(num + "$"), event(kShift));
    for (const auto& m : kXtermMods) {
      AddSequence(Esc(num + ";" + std::to_string(m[0]) + "~"), event(m[1]));
    }
  };
  const NavKey tildeNav[] = {kHome, kInsert, kDelete, kEnd, kPgUp, kPgDn, kHome, kEnd};
  for (int n = 1; n <= 8; ++n) addTilde(n, [&](int mod) { return Nav(tildeNav[n - 1], mod); });
  for (int f = 1; f <= 12; ++f) {
    addTilde(kFunctionTilde[f - 1], [f](int mod) { return FunctionKey(f, mod); });
  }
  // F1-F4 as ESC O P and ESC [ 1 ; m P; the Linux console's ESC [ [ A..E.
  for (int f = 1; f <= 4; ++f) {
    const char final = static_cast<char>('P' + f - 1);
    AddSequence(Esc(std::string("O") + final), FunctionKey(f, kPlain));
    for (const auto& m : kXtermMods) {
      AddSequence(Esc("[1;" + std::to_string(m[0]) + final), FunctionKey(f, m[1]));
    }
  }
  for (int f = 1; f <= 5; ++f) {
    AddSequence(Esc(std::string("[[") + static_cast<char>('A' + f - 1)), FunctionKey(f, kPlain));
  }
  // VT220 and Linux console: Shift-F3..F10 are F13..F20.
  const int shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    AddSequence(Esc("[" + std::to_string(shifted[i]) + "~"), FunctionKey(i + 3, kShift));
  }
  AddSequence(Esc("[Z"), Ext(kShiftTab));
  // The keypad's centre key.
  for (const char* s : {"[E", "OE", "[G"}) AddSequence(Esc(s), kIgnore);
  // Esc followed by a letter or digit is the Alt key.
  for (int i = 0; i < 26; ++i) {
    AddSequence(Esc(std::string(1, static_cast<char>('a' + i))), Ext(kAltLetters[i]));
    AddSequence(Esc(std::string(1, static_cast<char>('A' + i))), Ext(kAltLetters[i]));
  }
  for (int d = 1; d <= 9; ++d) AddSequence(Esc(std::to_string(d)), Ext(static_cast<uint8_t>(0x77 + d)));
  AddSequence(Esc("0"), Ext(0x81));
  AddSequence(Esc("-"), Ext(0x82));
  AddSequence(Esc("="), Ext(0x83));
}

void KeyDecoder::AddTerminfo(const CapLookup& cap) {
  auto add = [&](const std::string& name, KeyEvent event) {
    const std::string seq = cap(name.c_str());
    // Single bytes (kbs, or kdch1 as DEL on some terminals) stay as decoded.
    if (seq.size() >= 2 && static_cast<uint8_t>(seq[0]) == kEsc) AddSequence(seq, event);
  };
  struct Named {
    const char* name;
    KeyEvent event;
  };
  const Named named[] = {
      {"kcuu1", Nav(kUp, kPlain)},   {"kcud1", Nav(kDown, kPlain)},   {"kcub1", Nav(kLeft, kPlain)},
      {"kcuf1", Nav(kRight, kPlain)}, {"khome", Nav(kHome, kPlain)},  {"kend", Nav(kEnd, kPlain)},
      {"kpp", Nav(kPgUp, kPlain)},   {"knp", Nav(kPgDn, kPlain)},     {"kich1", Nav(kInsert, kPlain)},
      {"kdch1", Nav(kDelete, kPlain)}, {"kcbt", Ext(kShiftTab)},       {"ka1", Nav(kHome, kPlain)},
      {"ka3", Nav(kPgUp, kPlain)},   {"kc1", Nav(kEnd, kPlain)},      {"kc3", Nav(kPgDn, kPlain)},
      {"kb2", kIgnore},
  };
  for (const Named& n : named) add(n.name, n.event);
  auto kf = [](int n) { return "kf" + std::to_string(n); };
  for (int f = 1; f <= 12; ++f) add(kf(f), FunctionKey(f, kPlain));
  if (cap("kf13") == Esc("[25~")) {
    for (int f = 3; f <= 10; ++f) add(kf(f + 10), FunctionKey(f, kShift));
    return;
  }
  const int groups[][2] = {{12, kShift}, {24, kCtrl}, {48, kAlt}};
  for (const auto& g : groups) {
    for (int f = 1; f <= 12; ++f) add(kf(g[0] + f), FunctionKey(f, g[1]));
  }
}

void KeyDecoder::AddSequence(std::string_view sequence, KeyEvent event) {
  int node = 0;
  for (char c : sequence) {
    const uint8_t byte = static_cast<uint8_t>(c);
    int next = Child(node, byte);
    if (next < 0) {
      next = static_cast<int>(nodes_.size());
      nodes_.emplace_back();
      nodes_[node].children.emplace_back(byte, next);
    }
    node = next;
  }
  nodes_[node].hasEvent = true;
  nodes_[node].event = event;
}

int KeyDecoder::Child(int node, uint8_t byte) const {
  for (const auto& [b, index] : nodes_[node].children) {
    if (b == byte) return index;
  }
  return -1;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  buffer_.append(bytes);
  lastFeedMs_ = nowMs;
}

bool KeyDecoder::Next(KeyEvent* event, int64_t nowMs) {
  const bool timedOut = nowMs - lastFeedMs_ >= escapeMs_;
  while (!buffer_.empty()) {
    KeyEvent e;
    size_t used = 0;
    const Step step = DecodeHead(timedOut, &e, &used);
    if (step == Step::NeedMore) return false;
    buffer_.erase(0, used);
    if (step == Step::Event && e.action != KeyAction::Ignore) {
      *event = e;
      return true;
    }
  }
  return false;
}

int KeyDecoder::PendingMs(int64_t nowMs) const {
  if (buffer_.empty()) return -1;
  const int64_t left = escapeMs_ - (nowMs - lastFeedMs_);
  return left > 0 ? static_cast<int>(left) : 0;
}

KeyDecoder::Step KeyDecoder::DecodeHead(bool timedOut, KeyEvent* event, size_t* used) {
  const uint8_t b = static_cast<uint8_t>(buffer_[0]);
  if (b == kEsc) return DecodeEscape(timedOut, event, used);
  if (b >= 0x80) return DecodeHighByte(timedOut, event, used);
  *used = 1;
  switch (b) {
    case 0x0A: *event = Char(13); break;  // a line feed is Enter
    case 0x0C: *event = {KeyAction::Repaint, {}}; break;
    case 0x7F: *event = Char(8); break;
    case 0x00: *event = Ext(0x03); break;  // Ctrl-@ as the PC gave it
    default: *event = Char(b); break;
  }
  return Step::Event;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(bool timedOut, KeyEvent* event, size_t* used) {
  const KeyEvent loneEsc = Char(kEsc);
  int node = 0;
  size_t i = 0, bestLen = 0;
  KeyEvent best;
  bool cutShort = false, whole = false;
  for (;;) {
    if (nodes_[node].hasEvent) {
      bestLen = i;
      best = nodes_[node].event;
    }
    if (nodes_[node].children.empty()) {
      whole = true;
      break;
    }
    if (i == buffer_.size()) {
      cutShort = true;
      break;
    }
    const int next = Child(node, static_cast<uint8_t>(buffer_[i]));
    if (next < 0) break;
    node = next;
    ++i;
  }
  auto take = [&](size_t n, const KeyEvent& e) {
    *used = n;
    *event = e;
    return Step::Event;
  };
  if (whole) return take(bestLen, best);
  if (cutShort) {
    if (!timedOut) return Step::NeedMore;
    return bestLen ? take(bestLen, best) : take(1, loneEsc);
  }
  if (i == 1) {
    // Esc and a byte that starts no sequence: Alt with a key the PC ignored,
    // or Esc typed just before a control key.
    const uint8_t c = static_cast<uint8_t>(buffer_[1]);
    if (c >= 0x20 && c <= 0x7F) {
      *used = 2;
      return Step::Dropped;
    }
    return take(1, loneEsc);
  }
  if (buffer_[1] == '[' || buffer_[1] == 'O') {
    const size_t length = ControlSequenceLength(buffer_);
    if (length) {
      *used = length;
      return Step::Dropped;
    }
    if (!timedOut) return Step::NeedMore;
    return bestLen ? take(bestLen, best) : take(1, loneEsc);
  }
  return bestLen ? take(bestLen, best) : take(1, loneEsc);
}

KeyDecoder::Step KeyDecoder::DecodeHighByte(bool timedOut, KeyEvent* event, size_t* used) {
  const uint8_t b = static_cast<uint8_t>(buffer_[0]);
  char32_t cp = b;
  *used = 1;
  if (utf8_) {
    size_t length;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, cp = b & 0x07;
    } else {
      return Step::Dropped;
    }
    for (size_t i = 1; i < length; ++i) {
      if (i == buffer_.size()) {
        if (!timedOut) return Step::NeedMore;
        *used = i;
        return Step::Dropped;
      }
      const uint8_t c = static_cast<uint8_t>(buffer_[i]);
      if ((c & 0xC0) != 0x80) {
        *used = i;
        return Step::Dropped;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    *used = length;
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Step::Dropped;
  }
  const uint8_t ch = UnicodeToCp437(cp);
  if (!ch) return Step::Dropped;
  *event = Char(ch);
  return Step::Event;
}

}  // namespace vma::platform
