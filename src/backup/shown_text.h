// Text from the backups' own files (a list of contents, a mark, the
// setting) and names typed by the user, as the commands print them: a
// control byte in a folder copied in from elsewhere must not clear the
// screen or retitle the terminal, so it is shown escaped.
#pragma once

#include <string>

namespace vma::backup {

// Printable ASCII and whole UTF-8 characters as they are; every other byte
// (controls, C1 controls, bytes of no UTF-8 character) as \xHH.
std::string Escaped(const std::string& text);
// A DOS name as the owner sees it on Linux ("BACKUP/20261221"), escaped.
std::string Shown(std::string dosName);

}  // namespace vma::backup
