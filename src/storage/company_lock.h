// One program at a time in a company directory. VMA, setup and every tool
// that reads or writes a company's files hold an advisory lock (flock) on
// the company directory itself for as long as they run: no file in it can
// be deleted or replaced to let a second program in beside the first. The
// kernel releases it when the holder ends, however it ends, so a lock left
// by a dead process never blocks.
//
// The file .vma.lock in the directory is locked as well (the programs of
// earlier releases lock only it) and holds the holder's note, so that a
// program refused can say what holds the lock: the note's name when the
// system's table of locks (/proc/locks) shows the note's process as the
// holder, else the holder's command as the system shows it. The leading dot
// keeps the name out of reach of every DOS 8.3 name the program creates.
//   .vma.lock: empty, or while a program holds the lock one line of text:
//     the holder's process id in decimal, one blank, its name ("VMA",
//     "setup", "velmor export"), a line feed.
// It is made readable by everyone who may enter the directory, whatever
// the creator's file mask, since every user of a shared company must be
// able to lock it; a holder who may not write it leaves no note.
#pragma once

#include <string>

namespace vma::platform {

inline constexpr const char* kCompanyLockName = ".vma.lock";

class CompanyLock {
 public:
  // `holder` names this program to those it keeps out; by default its
  // command ("velmor restore") as the system shows it.
  explicit CompanyLock(std::string holder = "");
  CompanyLock(const CompanyLock&) = delete;
  CompanyLock& operator=(const CompanyLock&) = delete;
  ~CompanyLock() { Release(); }

  enum class Result { Taken, HeldElsewhere, Failed };

  // Takes the lock of the company directory `directory` ("." for the current
  // one) without waiting. HeldElsewhere: another process holds it (Holder()
  // then names it). Failed: the lock cannot be taken (the directory, or a
  // .vma.lock that is there, cannot be opened or locked); *why then says
  // what the system answered and what to do. Either is a refusal: nothing
  // runs beside the lock.
  Result Acquire(const std::string& directory, std::string* why = nullptr);
  bool Held() const { return directory_ >= 0; }
  void Release();
  // After HeldElsewhere, what holds the lock as its note names it, such as
  // "velmor export (process 4242)"; "" when it left none.
  const std::string& Holder() const { return holder_; }

 private:
  Result TakeFile(const std::string& path, std::string* why);
  // Names what holds the lock of the directory open at `directory`, or
  // with -1 what holds the lock file at `path`.
  void FindHolder(int directory, const std::string& path);

  std::string name_;
  int directory_ = -1;
  int file_ = -1;
  bool noted_ = false;
  std::string holder_;
};

// The line a program refused the lock leaves on the shell's screen:
// "velmor export (process 4242) is already running in this directory", or
// for a holder without a note "VMA or setup is already running ...".
std::string InUseLine(const std::string& holder);

}  // namespace vma::platform
