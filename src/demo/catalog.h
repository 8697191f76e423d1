// What the demo company is: a hardware and garden store with its owner's
// settings, its ledger groups and disbursement categories, its customers,
// suppliers and items. Everything is fictional (telephone numbers in the
// 555 range).
#pragma once

#include <string>
#include <vector>

namespace vma::demo {

struct Owner {
  std::string name1, name2, street, city, phone;
  std::string interest30, interest60, interest90, salesTax;  // as typed in setup
  std::string archivePath;
};

struct GroupName {
  int number;
  std::string name;
  char type;  // payables: 'A', 'L' or 'E'; receivables ' '
};

// How a customer settles its statements.
enum class Habit { kPrompt, kPartial, kSlow, kNever, kCash };

struct Customer {
  std::string name, contact, street, city, phone;
  int group;
  int creditLimit;  // dollars
  Habit habit;
};

struct Supplier {
  std::string name, contact, street, city, phone;
  int category;
  std::string ourNumber;  // the number the supplier knows us by
};

struct Item {
  std::string id, description;
  int supplier;  // supplier's position in Suppliers(), from 1
  std::string aisle, section, shelf;
  int stock, reorder;
  std::string cost, wholesale, retail;  // as typed
};

// A bill that comes every month (or quarter) from a supplier of services.
struct MonthlyBill {
  int supplier;      // position in Suppliers(), from 1
  int day;           // day of the month it is entered on (the next business day)
  int everyMonths;   // 1 monthly, 3 quarterly
  std::string text;  // the line's description
  int baseCents;     // the usual amount
  int spreadCents;   // how much it varies
};

const Owner& DemoOwner();
const std::vector<GroupName>& LedgerGroups();
const std::vector<GroupName>& DisbursementCategories();
const std::vector<Customer>& Customers();
const std::vector<Supplier>& Suppliers();
const std::vector<Item>& Items();
const std::vector<MonthlyBill>& MonthlyBills();

}  // namespace vma::demo
