// Writes one byte at the offset of the I/O address in a raw port file.
#include "ui/DevPortFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "ui/PortFailure.h"

namespace stlprep {

DevPortFile::DevPortFile(std::string path) : path_(std::move(path)) {}

DevPortFile::~DevPortFile() {
  if (fd_ >= 0) close(fd_);
}

Result<> DevPortFile::Out32(int address, int value) {
  if (fd_ < 0) {
    // No O_CREAT: a missing port file is a failure, not a new empty file.
    fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return PortFailure(path_, "не удалось открыть порт", "cannot open the port");
  }
  const unsigned char byte = static_cast<unsigned char>(value);
  if (pwrite(fd_, &byte, 1, address) != 1) {
    const std::string port = std::to_string(address);
    return PortFailure(path_, "не удалось записать в порт " + port, "cannot write port " + port);
  }
  return Done{};
}

}  // namespace stlprep
