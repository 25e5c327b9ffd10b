// An open file descriptor owned by one scope: closed when the scope ends,
// whichever way it ends.
#pragma once

#include <unistd.h>

namespace stlprep {

// Holds a descriptor from open(2), or a negative one that open refused.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace stlprep
