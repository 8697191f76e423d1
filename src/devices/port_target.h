// What a printer or serial port of LPT.CFG may name. A port is written to,
// so it must never name one of the company's own files (its data, key,
// journal and totals files, templates, archive copies, VMA.ENV, LPT.CFG, the
// manual, the temporaries and lock of the disk layer, the programs), any
// file of its backups (the folder BACKUP), a directory, a disk, or the
// terminal the program draws on.
#pragma once

#include <string>

namespace vma::platform {

// True for a file name (any directory, any case) that the program reads or
// writes as one of the company's files.
bool IsCompanyFileName(const std::string& name);

// Why the existing path may not be a port ("a file of this company", "a
// directory", ...), or "" when it may.
std::string RefusedPortTarget(const std::string& path);

// "LPT1=CUSTOMER.VMA: why" ("LPT2: why" without a target), shortened to fit
// a line of the message box.
std::string PortNote(const std::string& port, const std::string& target, const std::string& why);

}  // namespace vma::platform
