// One program at a time in a company directory. VMA, setup and every tool
// that reads or writes a company's files hold an advisory lock (flock) on the
// file .vma.lock in that directory for as long as they run. The kernel
// releases it when the holder ends, however it ends, so a lock left by a
// dead process never blocks. The leading dot keeps the name out of reach of
// every DOS 8.3 name the program creates.
#pragma once

#include <string>

namespace vma::platform {

inline constexpr const char* kCompanyLockName = ".vma.lock";

class CompanyLock {
 public:
  CompanyLock() = default;
  CompanyLock(const CompanyLock&) = delete;
  CompanyLock& operator=(const CompanyLock&) = delete;
  ~CompanyLock() { Release(); }

  enum class Result { Taken, HeldElsewhere, Failed };

  // Takes the lock of the company directory `directory` ("." for the current
  // one) without waiting. HeldElsewhere: another process holds it. Failed:
  // the lock file cannot be opened (a read-only directory, say); *why then
  // says what the system answered.
  Result Acquire(const std::string& directory, std::string* why = nullptr);
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace vma::platform
