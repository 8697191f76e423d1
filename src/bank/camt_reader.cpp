// ISO 20022 CAMT.053 bank-to-customer statements (any version of the
// message: the elements read here have kept their names), parsed by libxml2
// with no network, no document type and no entities from outside. Only
// booked entries are statement lines; pending and information-only ones
// have not reached the account.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <initializer_list>

#include "bank/statement.h"
#include "bank/statement_values.h"

namespace vma::bank {

namespace {

// A message about an element: "line N: <Name> ...".
struct Refusal {
  std::string message;
};

int LineOf(const xmlNode* node) { return int(xmlGetLineNo(node)); }

[[noreturn]] void Refuse(const xmlNode* node, const std::string& message) {
  throw Refusal{"line " + std::to_string(LineOf(node)) + ": " + message};
}

std::string Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

bool Is(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

const xmlNode* Child(const xmlNode* node, const char* name) {
  if (node == nullptr) return nullptr;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (Is(c, name)) return c;
  }
  return nullptr;
}

std::vector<const xmlNode*> Children(const xmlNode* node, const char* name) {
  std::vector<const xmlNode*> found;
  for (const xmlNode* c = node == nullptr ? nullptr : node->children; c != nullptr; c = c->next) {
    if (Is(c, name)) found.push_back(c);
  }
  return found;
}

const xmlNode* Path(const xmlNode* node, std::initializer_list<const char*> names) {
  for (const char* name : names) node = Child(node, name);
  return node;
}

std::string Text(const xmlNode* node) {
  if (node == nullptr) return {};
  xmlChar* content = xmlNodeGetContent(node);
  std::string text(Trimmed(content == nullptr ? "" : reinterpret_cast<const char*>(content)));
  xmlFree(content);
  return text;
}

BankDate DateOf(const xmlNode* node) {
  const std::optional<BankDate> date = ParseIsoDate(Text(node));
  if (!date) Refuse(node, "<" + Name(node) + "> " + Quoted(Text(node)) + " is not a date (YYYY-MM-DD)");
  return *date;
}

std::optional<BankDate> DateIfAny(const xmlNode* node) {
  if (node == nullptr) return std::nullopt;
  return DateOf(node);
}

// The <Dt> or <DtTm> of a booking date, a value date or a balance.
BankDate DateIn(const xmlNode* holder) {
  const xmlNode* d = Child(holder, "Dt");
  if (d == nullptr) d = Child(holder, "DtTm");
  if (d == nullptr) Refuse(holder, "<" + Name(holder) + "> without <Dt> or <DtTm>");
  return DateOf(d);
}

// An amount and its credit or debit mark, as balances and entries give them.
int64_t SignedAmount(const xmlNode* holder) {
  const xmlNode* amt = Child(holder, "Amt");
  if (amt == nullptr) Refuse(holder, "<" + Name(holder) + "> without <Amt>");
  const std::string text = Text(amt);
  const std::optional<int64_t> cents = ParseCents(text);
  if (!cents || *cents < 0 || text.front() == '+') Refuse(amt, "<Amt> " + Quoted(text) + " is not an amount");
  const xmlNode* mark = Child(holder, "CdtDbtInd");
  const std::string side = Text(mark);
  if (side != "CRDT" && side != "DBIT") {
    Refuse(mark != nullptr ? mark : holder, "<CdtDbtInd> " + Quoted(side) + " is neither CRDT nor DBIT");
  }
  return side == "DBIT" ? -*cents : *cents;
}

void ReadBalance(const xmlNode* bal, Statement* s) {
  const std::string code = Text(Path(bal, {"Tp", "CdOrPrtry", "Cd"}));
  if (code == "OPBD" || (code == "PRCD" && !s->opening)) s->opening = SignedAmount(bal);
  if (code == "CLBD") s->closing = SignedAmount(bal);
}

// The entry's status: "BOOK" as text in the older versions of the message,
// in a <Cd> of its own in the newer.
bool IsBooked(const xmlNode* entry) {
  const xmlNode* status = Child(entry, "Sts");
  if (status == nullptr) return true;
  const xmlNode* code = Child(status, "Cd");
  return Text(code != nullptr ? code : status) == "BOOK";
}

std::string EntryText(const xmlNode* entry, const xmlNode* details, bool debit) {
  std::string text;
  for (const xmlNode* u : Children(Child(details, "RmtInf"), "Ustrd")) {
    text += (text.empty() ? "" : " ") + Text(u);
  }
  if (text.empty()) text = Text(Child(entry, "AddtlNtryInf"));
  if (!text.empty()) return text;
  const xmlNode* party = Child(Child(details, "RltdPties"), debit ? "Cdtr" : "Dbtr");
  const xmlNode* name = Child(party, "Nm");
  return Text(name != nullptr ? name : Path(party, {"Pty", "Nm"}));
}

StatementLine ReadEntry(const xmlNode* entry) {
  StatementLine line;
  line.sourceLine = LineOf(entry);
  line.cents = SignedAmount(entry);
  const xmlNode* booked = Child(entry, "BookgDt");
  if (booked == nullptr) booked = Child(entry, "ValDt");
  if (booked == nullptr) Refuse(entry, "<Ntry> without <BookgDt>");
  line.date = DateIn(booked);
  const xmlNode* details = Path(entry, {"NtryDtls", "TxDtls"});
  line.text = EntryText(entry, details, line.cents < 0);
  line.checkNumber = CheckNumberOf(Text(Path(details, {"Refs", "ChqNb"})));
  line.id = Text(Child(entry, "AcctSvcrRef"));
  if (line.id.empty()) line.id = Text(Child(entry, "NtryRef"));
  if (line.id.empty()) line.id = Text(Path(details, {"Refs", "AcctSvcrRef"}));
  return line;
}

Statement ReadStmt(const xmlNode* stmt) {
  Statement s;
  const xmlNode* id = Path(stmt, {"Acct", "Id"});
  s.account = Text(Child(id, "IBAN"));
  if (s.account.empty()) s.account = Text(Path(id, {"Othr", "Id"}));
  if (s.account.empty()) Refuse(stmt, "<Stmt> without its account (<Acct><Id>)");
  const xmlNode* period = Child(stmt, "FrToDt");
  s.from = DateIfAny(Child(period, "FrDtTm"));
  s.to = DateIfAny(Child(period, "ToDtTm"));
  for (const xmlNode* bal : Children(stmt, "Bal")) ReadBalance(bal, &s);
  for (const xmlNode* entry : Children(stmt, "Ntry")) {
    if (IsBooked(entry)) s.lines.push_back(ReadEntry(entry));
  }
  return s;
}

std::vector<Statement> ReadDocument(const xmlDoc* doc) {
  const xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr) throw Refusal{"the file holds no XML element"};
  // A statement never declares a document type; one that does could only
  // bring entities the program does not want expanded.
  if (doc->intSubset != nullptr) Refuse(root, "a document type declaration, which no CAMT.053 statement has");
  const std::string ns = root->ns != nullptr ? reinterpret_cast<const char*>(root->ns->href) : "";
  if (!Is(root, "Document") || ns.find("camt.053") == std::string::npos) {
    Refuse(root, "<" + Name(root) + "> " + (ns.empty() ? "" : "of " + Quoted(ns) + " ") +
                     "is not a CAMT.053 statement's <Document>");
  }
  const xmlNode* message = Child(root, "BkToCstmrStmt");
  if (message == nullptr) Refuse(root, "<Document> without <BkToCstmrStmt>");
  std::vector<Statement> parts;
  for (const xmlNode* stmt : Children(message, "Stmt")) parts.push_back(ReadStmt(stmt));
  if (parts.empty()) Refuse(message, "<BkToCstmrStmt> without <Stmt>");
  return JoinByAccount(std::move(parts));
}

void OnXmlError(void* first, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(first);
  if (error == nullptr || error->level < XML_ERR_ERROR || !message->empty()) return;
  // Some of libxml2's messages go on to a second line of raw bytes.
  const std::string_view text = error->message != nullptr ? error->message : "not well-formed XML";
  *message = "line " + std::to_string(error->line) + ": " + std::string(Trimmed(text.substr(0, text.find('\n'))));
}

}  // namespace

StatementRead ReadCamt(std::string_view content) {
  std::string xmlError;
  // The handler is the parser's for this thread only, and only for this call.
  xmlSetStructuredErrorFunc(&xmlError, OnXmlError);
  xmlDoc* doc = xmlReadMemory(content.data(), int(content.size()), "statement", nullptr,
                              XML_PARSE_NONET | XML_PARSE_BIG_LINES);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  StatementRead read;
  if (!xmlError.empty() || doc == nullptr) {
    read.error = xmlError.empty() ? "not an XML file" : xmlError;
  } else {
    try {
      read.statements = ReadDocument(doc);
    } catch (const Refusal& refusal) {
      read.error = refusal.message;
    }
  }
  xmlFreeDoc(doc);
  return read;
}

}  // namespace vma::bank
