// The subcommands of velmor: one table of name, arguments, summary and the
// function that runs it. `velmor NAME ARGS...` finds NAME in the table;
// `velmor help` lists the table. A subcommand of another part of the
// package is one more entry of the table in commands.cpp.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "velmor/installation.h"

namespace vma::velmor {

// Exit codes of every subcommand.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Invocation {
  const Installation& installation;
  std::vector<std::string> args;  // the words after the subcommand's name
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  const char* name;
  const char* arguments;  // shown after the name in the usage, "" for none
  const char* summary;    // one line for the list of subcommands
  int (*run)(const Invocation& call);
};

const std::vector<Command>& Commands();
// Runs `velmor` with its command-line words (argv[1] on).
int RunVelmor(const Installation& installation, const std::vector<std::string>& words, std::ostream& out,
              std::ostream& err);

// "velmor: " and the text on err; the exit code given back.
int Complain(const Invocation& call, const std::string& text, int code = kFailed);
// The usage line of a subcommand on err, with kUsage.
int UsageOf(const Invocation& call, const std::string& name);

}  // namespace vma::velmor
