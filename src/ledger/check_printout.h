// A check to print: what the CHECK template shows of it, and the hooks by
// which the payments and the check register window reach the check's
// printing and the check to anyone, which stand above them (they merge a
// template and read the supplier file).
#pragma once

#include <functional>
#include <string>

#include "records/real48.h"

namespace vma {

struct CheckPrintout {
  int number = 0;    // 0-9999
  std::string date;  // "MM-DD-YY"
  std::string payee;
  // The payee's address, blank when none is known.
  std::string street;
  std::string city;
  Real48 amount;  // paid: above 0
  std::string memo;
};

struct CheckHooks {
  // Prints the check on the port for checks; true when its job went
  // through. `reached` is called the first time some of it may have
  // reached paper.
  std::function<bool(const CheckPrintout&, const std::function<void()>& reached)> print;
  // Shift-F6 of the register window: the check of the entry at a position
  // printed again.
  std::function<void(int position)> printEntry;
  // F10 of the register window: a check written to anyone; true when it
  // was posted.
  std::function<bool()> writeCheck;
};

void SetCheckHooks(const CheckHooks& hooks);
const CheckHooks& GetCheckHooks();

}  // namespace vma
