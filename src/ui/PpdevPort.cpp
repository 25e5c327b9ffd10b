// Writes to the parallel port's registers through the ppdev driver: claim,
// data lines as outputs, control and data writes, release on close.
#include "ui/PpdevPort.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace stlprep {
namespace {

// The control lines ppdev lets a program set: strobe, auto feed, init, select.
constexpr int kControlLineBits = 0x0F;

std::string SystemFailure(const std::string& what, const std::string& device) {
  return what + " " + device + ": " + std::strerror(errno);
}

}  // namespace

PpdevPort::PpdevPort(std::string device) : device_(std::move(device)) {}

PpdevPort::~PpdevPort() {
  if (claimed_) ioctl(fd_, PPRELEASE);
  if (fd_ >= 0) close(fd_);
}

std::string PpdevPort::Claim() {
  fd_ = open(device_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return SystemFailure("cannot open", device_);
  if (ioctl(fd_, PPCLAIM) != 0) return SystemFailure("cannot claim", device_);
  claimed_ = true;
  int dataLinesOut = 0;
  if (ioctl(fd_, PPDATADIR, &dataLinesOut) != 0)
    return SystemFailure("cannot set the data lines of", device_);
  return {};
}

std::string PpdevPort::Out32(int address, int value) {
  if (address != kControlRegister && address != kDataRegister) {
    return "address " + std::to_string(address) + " is not a register of " + device_;
  }
  if (!claimed_) {
    if (fd_ >= 0) return "cannot use " + device_ + " after an earlier failure";
    if (std::string failure = Claim(); !failure.empty()) return failure;
  }
  if (address == kControlRegister) {
    unsigned char control = static_cast<unsigned char>(value & kControlLineBits);
    if (ioctl(fd_, PPWCONTROL, &control) != 0)
      return SystemFailure("cannot write the control register of", device_);
  } else {
    unsigned char data = static_cast<unsigned char>(value);
    if (ioctl(fd_, PPWDATA, &data) != 0) return SystemFailure("cannot write the data register of", device_);
  }
  return {};
}

}  // namespace stlprep
