// A full disk for tests of writing: while a FullDisk lives, no file of this
// process may grow beyond a few bytes, and a write beyond fails.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace stlprep::testing {

// A write beyond the limit fails instead of raising a signal.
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

}  // namespace stlprep::testing
