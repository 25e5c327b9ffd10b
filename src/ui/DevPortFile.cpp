// Writes one byte at the offset of the I/O address in a raw port file.
#include "ui/DevPortFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace stlprep {

DevPortFile::DevPortFile(std::string path) : path_(std::move(path)) {}

DevPortFile::~DevPortFile() {
  if (fd_ >= 0) close(fd_);
}

std::string DevPortFile::Out32(int address, int value) {
  if (fd_ < 0) {
    // No O_CREAT: a missing port file is a failure, not a new empty file.
    fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return "cannot open " + path_ + ": " + std::strerror(errno);
  }
  const unsigned char byte = static_cast<unsigned char>(value);
  if (pwrite(fd_, &byte, 1, address) != 1) {
    return "cannot write port " + std::to_string(address) + " in " + path_ + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace stlprep
