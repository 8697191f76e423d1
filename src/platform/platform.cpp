// The platform the program runs on.
#include "platform/platform.h"

#include <stdexcept>

namespace vma::platform {

namespace {
Platform* g_platform = nullptr;
}

Platform& P() {
  if (!g_platform) throw std::logic_error("no platform set");
  return *g_platform;
}

void SetPlatform(Platform* platform) { g_platform = platform; }

}  // namespace vma::platform
