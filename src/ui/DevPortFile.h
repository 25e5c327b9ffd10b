// The parallel port through a raw port file such as /dev/port, where the byte
// at offset N is I/O port N.
#pragma once

#include <string>

#include "ui/ParallelPort.h"

namespace stlprep {

class DevPortFile : public ParallelPort {
 public:
  explicit DevPortFile(std::string path);
  ~DevPortFile() override;
  DevPortFile(const DevPortFile&) = delete;
  DevPortFile& operator=(const DevPortFile&) = delete;

  Result<> Out32(int address, int value) override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace stlprep
