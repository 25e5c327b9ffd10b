// The parallel port through the Linux ppdev driver: the control and data
// registers of a claimed port device.
#pragma once

#include <string>

#include "ui/ParallelPort.h"

namespace stlprep {

class PpdevPort : public ParallelPort {
 public:
  explicit PpdevPort(std::string device);
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  // 890 takes the low four control bits of value, 888 the data byte; any
  // other address is refused, ppdev reaches only the port's registers.
  Result<> Out32(int address, int value) override;

 private:
  // Opens and claims the device with its data lines as outputs.
  Result<> Claim();

  std::string device_;
  int fd_ = -1;
  bool claimed_ = false;
};

}  // namespace stlprep
