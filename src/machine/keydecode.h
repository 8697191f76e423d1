// The terminal's key decoder: bytes read from the terminal, with the time
// they came, become PC keys (a character code, or 0 and a scan code). Escape
// sequences are looked up in one table of xterm, VT220, rxvt and Linux
// console forms, to which the terminal's own terminfo keys are added. A
// sequence cut short waits the escape time, then counts as a lone Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace vma::platform {

// What a decoded key means to the backend.
enum class KeyAction : uint8_t {
  Deliver,           // a key for the program
  Ignore,            // a known key the program never sees (F11)
  ToggleScrollLock,  // F12: the backend's Scroll Lock state flips
  Repaint,           // Ctrl-L: the backend repaints the terminal
};

struct KeyEvent {
  KeyAction action = KeyAction::Deliver;
  Key key;
  bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
 public:
  // A terminal's capability string by terminfo name ("kf1"), "" if absent.
  using CapLookup = std::function<std::string(const char* name)>;

  explicit KeyDecoder(int escapeMs = 40);

  // Bytes above 127 are UTF-8 (the default) or, when off, Latin-1.
  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // Adds or replaces one escape sequence (it must start with Esc).
  void AddSequence(std::string_view sequence, KeyEvent event);
  // Adds the terminal's key capabilities. Terminals whose kf13 is ESC [ 25~
  // (the Linux console, rxvt) number the shifted keys VT220 style, where
  // Shift-F3..F10 are kf13..kf20; the others as xterm, twelve keys per
  // modifier from kf13 (Shift), kf25 (Ctrl) and kf49 (Alt).
  void AddTerminfo(const CapLookup& cap);

  // Bytes read from the terminal at nowMs.
  void Feed(std::string_view bytes, int64_t nowMs);
  // The next event, if one is complete at nowMs. Sequences the table does
  // not know are dropped whole; a sequence cut short for the escape time
  // gives a lone Esc and the rest is decoded again.
  bool Next(KeyEvent* event, int64_t nowMs);
  // Milliseconds until a cut-short sequence times out; -1 when none waits.
  int PendingMs(int64_t nowMs) const;
  // Bytes wait for the rest of a sequence (PendingMs would not be -1).
  bool HasPending() const { return !buffer_.empty(); }

 private:
  enum class Step { Event, Dropped, NeedMore };
  struct Node {
    std::vector<std::pair<uint8_t, int>> children;
    bool hasEvent = false;
    KeyEvent event;
  };

  void AddDefaults();
  Step DecodeHead(bool timedOut, KeyEvent* event, size_t* used);
  Step DecodeEscape(bool timedOut, KeyEvent* event, size_t* used);
  Step DecodeHighByte(bool timedOut, KeyEvent* event, size_t* used);
  int Child(int node, uint8_t byte) const;

  std::vector<Node> nodes_;  // nodes_[0] is the root of the sequence table
  std::string buffer_;
  int64_t lastFeedMs_ = 0;
  int escapeMs_;
  bool utf8_ = true;
};

}  // namespace vma::platform
