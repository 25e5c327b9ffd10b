// A full disk, as the files of this process see them, for the tests of
// write failures: a file may not grow beyond 32 bytes while one lives.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace stlprep::support {

// No file may grow beyond a few bytes while one lives, and a write beyond
// fails (File too large) instead of a signal.
class FullDisk {
 public:
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedAction_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved_;
    tight.rlim_cur = 32;
    ::setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedAction_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*savedAction_)(int) = nullptr;
};

}  // namespace stlprep::support
