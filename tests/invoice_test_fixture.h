// Invoice lines for the tests, composed as invoice entry composes them.
#pragma once

#include <cstdio>
#include <string>

#include "records/real48.h"
#include "state/line_buffer.h"

namespace vma::test {

// Cuts text longer than width as well as filling short text with blanks, so the columns after it
// never shift.
inline std::string Pad(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

inline InvoiceLine MakeLine(const std::string& id, int quantity, double price, char type, bool taxed) {
  InvoiceLine line;
  line.quantity = uint16_t(quantity);
  line.unitPrice = Real48::Of(price);
  char amounts[40];
  std::snprintf(amounts, sizeof amounts, "%5d %c%c%9.2f%9.2f", quantity, type, taxed ? '+' : ' ', price,
                quantity * price);
  // The amounts start at offset 37 (10 + 1 + 26): quantity at 37-41, type at 43, tax mark at 44,
  // then price and extended price, nine wide each.
  line.text = Pad(id, 10) + " " + Pad("Goods", 26) + amounts;
  return line;
}

}  // namespace vma::test
