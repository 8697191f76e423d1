// LPT.CFG, the port settings: parsed as text, read through the disk, and
// taken by the printer ports as the terminal backend uses them; a PDF
// port's directory and the names of its files made from it. No port is
// opened: a fuzzed file may name any device or command.
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "devices/pdf_port.h"
#include "devices/port_config.h"
#include "devices/printer_ports.h"
#include "storage/disk.h"

using namespace vma;
using namespace vma::fuzz;

namespace {

// A setting never keeps the blanks around it nor a line end.
void Check(const std::string& target) {
  if (target.find('\n') != std::string::npos) std::abort();
  if (!target.empty() && (target.front() == ' ' || target.back() == ' ' || target.back() == '\t')) std::abort();
}

// A PDF port's directory is never empty, and the files it names never
// leave it, whatever the target and the name.
void CheckPdf(const std::string& target) {
  if (!platform::IsPdfTarget(target)) return;
  const std::string dir = platform::PdfDirectoryOf(target);
  if (dir.empty() || dir.front() == ' ' || dir.back() == ' ') std::abort();
  const std::string file = platform::PdfFileName({target, dir, target, "", target}, 2);
  if (file.find('/') != std::string::npos || file.find("..") != std::string::npos || file.front() == '-') std::abort();
  if (file.size() < 4 || file.substr(file.size() - 4) != ".pdf") std::abort();
}

void Check(const platform::PortConfig& config) {
  for (const std::string& target : config.printers) {
    Check(target);
    CheckPdf(target);
  }
  Check(config.serial);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  Check(platform::ParsePortConfig(std::string_view(reinterpret_cast<const char*>(data), size)));
  ResetDirectory({{platform::kPortConfigName, Bytes(data, data + size)}});
  platform::Disk disk;
  Check(platform::LoadPortConfig(&disk));
  platform::PrinterPorts ports(&disk);
  for (int port = -1; port <= 4; ++port) Check(ports.Target(port));
  Check(ports.SerialDevice());
  return 0;
}
