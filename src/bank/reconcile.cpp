// Matching a statement's lines to the check register's entries.
#include "bank/reconcile.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <set>

namespace vma::bank {

namespace {

// Sorts each statement line into one outcome: imported before, matched, tied, marked before,
// differing in amount, or new. MatchStatement runs the stages in order, and each hands only its
// leftover lines to the next. The stages share one vector of used flags, by position in the entry
// list, so an entry taken by one stage is out of reach of the later ones. Results name entries by
// their index field, not by that position. Totals comes last, because it reads the final flags to
// find what is outstanding.
constexpr int kRegisterCheckDigits = 10000;  // the register keeps a check number's last four digits

// A check with number 0 counts as an ordinary entry and is matched by date instead.
bool ByNumber(const RegisterEntry& e) { return e.kind == EntryKind::kCheck && e.checkNumber != 0; }

// The cents must be equal in every case. A numbered line is then decided by its number alone,
// whatever the dates: 21045 is cut to 1045 and meets check 1045, while 20000 becomes 0 and meets
// nothing. An unnumbered line takes neither numbered checks nor voids, and needs a date within the
// window on either side.
bool CanMatch(const StatementLine& line, const RegisterEntry& entry) {
  if (entry.cents != line.cents) return false;
  if (line.checkNumber != 0) return ByNumber(entry) && entry.checkNumber == line.checkNumber % kRegisterCheckDigits;
  if (ByNumber(entry) || entry.kind == EntryKind::kVoid) return false;
  const std::optional<BankDate> date = RegisterDateNear(entry.date, line.date);
  return date && std::abs(date->Days() - line.date.Days()) <= kDateWindowDays;
}

// Which entries a stage may use: by their position in the entry list.
using Eligible = std::function<bool(size_t)>;

class Placer {
 public:
  Placer(const Statement& s, const std::vector<RegisterEntry>& e, std::vector<bool>* used)
      : s_(s), e_(e), used_(*used) {}

  // Places the lines on the eligible entries: pairs into *matches, the rest
  // of every group that could match into *ties. Gives back the lines that
  // could match none of them.
  std::vector<int> Place(const std::vector<int>& lines, const Eligible& eligible, std::vector<LineEntry>* matches,
                         std::vector<Tie>* ties) {
    Connect(lines, eligible);
    std::map<size_t, std::pair<std::vector<size_t>, std::vector<size_t>>> groups;  // root: lines, entries
    // Lines without a possible entry stay out of the groups, so each group has at least one line
    // and one entry, which Settle relies on.
    for (size_t l = 0; l < lines.size(); ++l) {
      if (!edges_[l].empty()) groups[Root(l)].first.push_back(l);
    }
    for (size_t e = 0; e < e_.size(); ++e) {
      if (linked_[e]) groups[Root(lines.size() + e)].second.push_back(e);
    }
    for (auto& [root, group] : groups) Settle(lines, group.first, group.second, matches, ties);
    std::vector<int> rest;
    for (size_t l = 0; l < lines.size(); ++l) {
      if (edges_[l].empty()) rest.push_back(lines[l]);
    }
    return rest;
  }

 private:
  void Connect(const std::vector<int>& lines, const Eligible& eligible) {
    // Lines and entries are nodes of one union-find forest, lines first: with 3 lines, entry 2 is
    // node 5. Every possible match joins two nodes, so a line and an entry linked only through
    // others still end up in one group.
    parent_.resize(lines.size() + e_.size());
    std::iota(parent_.begin(), parent_.end(), size_t(0));
    edges_.assign(lines.size(), {});
    linked_.assign(e_.size(), false);
    for (size_t l = 0; l < lines.size(); ++l) {
      for (size_t e = 0; e < e_.size(); ++e) {
        if (used_[e] || !eligible(e) || !CanMatch(s_.lines[size_t(lines[l])], e_[e])) continue;
        edges_[l].push_back(e);
        linked_[e] = true;
        parent_[Root(l)] = Root(lines.size() + e);
      }
    }
  }

  // Each step points a node at its grandparent, which shortens later walks without changing the
  // groups.
  size_t Root(size_t node) {
    while (parent_[node] != node) node = parent_[node] = parent_[parent_[node]];
    return node;
  }

  // A group of lines and entries that could match among themselves: pairs
  // when they are interchangeable, a tie otherwise.
  void Settle(const std::vector<int>& lines, std::vector<size_t> ls, std::vector<size_t> es,
              std::vector<LineEntry>* matches, std::vector<Tie>* ties) {
    size_t edges = 0;
    for (size_t l : ls) edges += edges_[l].size();
    // Done for ties as well: their entries must not be offered to another line in a later stage,
    // nor be listed as outstanding.
    for (size_t e : es) used_[e] = true;
    // Pairing needs equal counts and every line linked to every entry. Two lines and two entries
    // need 4 edges; with 3 edges, or with two lines for one entry, the whole group becomes a tie.
    if (ls.size() != es.size() || edges != ls.size() * es.size()) {
      Tie tie;
      for (size_t l : ls) tie.lines.push_back(lines[l]);
      for (size_t e : es) tie.entries.push_back(e_[e].index);
      std::sort(tie.entries.begin(), tie.entries.end());
      ties->push_back(std::move(tie));
      return;
    }
    // Register dates carry no year, so all entries of the group are dated around one line's day.
    // That way 12-30 sorts before 01-02 across a new year. An unreadable date counts as day 0 and
    // sorts first; a numbered check can have one, as its date was not tested for the match.
    const BankDate near = s_.lines[size_t(lines[ls.front()])].date;
    auto entryDay = [&](size_t e) {
      const std::optional<BankDate> d = RegisterDateNear(e_[e].date, near);
      return d ? d->Days() : 0;
    };
    std::stable_sort(ls.begin(), ls.end(), [&](size_t a, size_t b) {
      return s_.lines[size_t(lines[a])].date < s_.lines[size_t(lines[b])].date;
    });
    std::stable_sort(es.begin(), es.end(), [&](size_t a, size_t b) { return entryDay(a) < entryDay(b); });
    for (size_t i = 0; i < ls.size(); ++i) matches->push_back(LineEntry{lines[ls[i]], e_[es[i]].index});
  }

  const Statement& s_;
  const std::vector<RegisterEntry>& e_;
  std::vector<bool>& used_;
  std::vector<size_t> parent_;
  std::vector<std::vector<size_t>> edges_;
  std::vector<bool> linked_;
};

// A void with a check number cancels the check of that number and amount:
// neither will ever be on a statement, so neither is outstanding.
void PairVoids(const std::vector<RegisterEntry>& entries, std::vector<bool>* used,
               std::vector<std::pair<int, int>>* voided) {
  for (size_t v = 0; v < entries.size(); ++v) {
    const RegisterEntry& vd = entries[v];
    if (vd.kind != EntryKind::kVoid || vd.reconciled || vd.checkNumber == 0) continue;
    for (size_t c = 0; c < entries.size(); ++c) {
      const RegisterEntry& ch = entries[c];
      // The void has the opposite sign: a check of -5000 cents is cancelled by a void of 5000. The
      // used flag and the break keep it to one check for one void.
      if ((*used)[c] || ch.reconciled || !ByNumber(ch) || ch.checkNumber != vd.checkNumber || ch.cents != -vd.cents) {
        continue;
      }
      (*used)[c] = (*used)[v] = true;
      voided->push_back({ch.index, vd.index});
      break;
    }
  }
}

// Lines of a check number the register has only for another amount: shown
// beside that check, never offered as a check never entered.
std::vector<int> SameNumbers(const Statement& s, const std::vector<RegisterEntry>& entries, const std::vector<int>& lines,
                             const Eligible& eligible, std::vector<bool>* used, std::vector<LineEntry>* differs) {
  std::vector<int> rest;
  for (int l : lines) {
    // Entries with this number and the same amount were taken by Place, so one still free here
    // differs in amount. Marking it used shows it beside one line only and keeps it off the
    // outstanding list.
    const int64_t number = s.lines[size_t(l)].checkNumber % kRegisterCheckDigits;
    auto sameCheck = [&](size_t e) {
      return number != 0 && !(*used)[e] && eligible(e) && ByNumber(entries[e]) && entries[e].checkNumber == number;
    };
    size_t e = 0;
    while (e < entries.size() && !sameCheck(e)) ++e;
    if (e == entries.size()) {
      rest.push_back(l);
      continue;
    }
    (*used)[e] = true;
    differs->push_back(LineEntry{l, entries[e].index});
  }
  return rest;
}

}  // namespace

// Gives an MM-DD date the year that brings it closest to near. "12-30" near 2024-01-02 becomes
// 2023-12-30, 3 days away rather than 363. "02-29" near a day in 2022 gives nothing, since 2021 to
// 2023 have no such day. On equal distances the earlier year stays.
std::optional<BankDate> RegisterDateNear(const std::string& mmdd, const BankDate& near) {
  if (mmdd.size() != 5 || mmdd[2] != '-') return std::nullopt;
  for (size_t i : {0, 1, 3, 4}) {
    if (mmdd[i] < '0' || mmdd[i] > '9') return std::nullopt;
  }
  const int month = (mmdd[0] - '0') * 10 + (mmdd[1] - '0');
  const int day = (mmdd[3] - '0') * 10 + (mmdd[4] - '0');
  std::optional<BankDate> best;
  for (int year : {near.year - 1, near.year, near.year + 1}) {
    if (!IsValidDate(year, month, day)) continue;
    const BankDate d{year, month, day};
    if (!best || std::abs(d.Days() - near.Days()) < std::abs(best->Days() - near.Days())) best = d;
  }
  return best;
}

namespace {

// The lines an earlier import already dealt with go aside; the others are
// given back. *claimed: the entries those imports stood for.
std::vector<int> SetAsideImported(const Statement& statement, const std::vector<ImportedLine>& imported,
                                  std::set<int>* claimed, std::vector<int>* aside) {
  std::set<std::pair<uint8_t, uint64_t>> known;
  for (const ImportedLine& i : imported) {
    known.insert({uint8_t(i.key.kind), i.key.hash});
    claimed->insert(i.entry);
  }
  // Keys are made for the whole statement before any line is set aside, because the occurrence
  // number depends on the equal lines before it.
  const std::vector<LineKey> keys = LineKeys(statement);
  std::vector<int> open;
  for (int l = 0; l < int(statement.lines.size()); ++l) {
    const LineKey& k = keys[size_t(l)];
    (known.count({uint8_t(k.kind), k.hash}) ? *aside : open).push_back(l);
  }
  return open;
}

void Totals(const Statement& statement, const std::vector<RegisterEntry>& entries, const std::vector<bool>& used,
            int64_t reconciledBalance, Reconciliation* r) {
  for (size_t e = 0; e < entries.size(); ++e) {
    if (!used[e] && !entries[e].reconciled && entries[e].kind != EntryKind::kVoid) {
      r->outstanding.push_back(entries[e].index);
    }
  }
  std::map<int, int64_t> amountOf;
  for (const RegisterEntry& e : entries) amountOf[e.index] = e.cents;
  // Only matches move the balance; entries marked before already had their mark, and new lines are
  // summed apart. From 100000, matches of -2500 and 4000 give 101500, and a closing balance of
  // 101000 leaves a difference of -500.
  r->reconciledBefore = r->reconciledAfter = reconciledBalance;
  for (const LineEntry& m : r->matches) r->reconciledAfter += amountOf[m.entry];
  for (int l : r->newLines) r->newLinesTotal += statement.lines[size_t(l)].cents;
  r->closing = statement.closing;
  if (r->closing) r->difference = *r->closing - r->reconciledAfter;
}

}  // namespace

Reconciliation MatchStatement(const Statement& statement, const std::vector<RegisterEntry>& entries,
                              int64_t reconciledBalance, const std::vector<ImportedLine>& imported) {
  Reconciliation r;
  std::set<int> claimed;
  std::vector<int> open = SetAsideImported(statement, imported, &claimed, &r.imported);
  std::vector<bool> used(entries.size(), false);
  // Must come before placing, or a cancelled check could still be matched to a line.
  PairVoids(entries, &used, &r.voided);
  const Eligible unreconciled = [&](size_t e) { return !entries[e].reconciled; };
  // Entries named in the import log are left out: their mark belongs to a line already dealt with,
  // so they cannot stand for another one.
  const Eligible markedByHand = [&](size_t e) { return entries[e].reconciled && !claimed.count(entries[e].index); };
  const Eligible either = [&](size_t e) { return unreconciled(e) || markedByHand(e); };
  Placer placer(statement, entries, &used);
  // Unreconciled entries get the first choice; only lines that fit none of them are tried against
  // entries marked by hand.
  open = placer.Place(open, unreconciled, &r.matches, &r.ties);
  open = placer.Place(open, markedByHand, &r.markedBefore, &r.ties);
  r.newLines = SameNumbers(statement, entries, open, either, &used, &r.amountDiffers);
  Totals(statement, entries, used, reconciledBalance, &r);
  return r;
}

}  // namespace vma::bank
