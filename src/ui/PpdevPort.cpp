// Writes to the parallel port's registers through the ppdev driver: claim,
// data lines as outputs, control and data writes, release on close.
#include "ui/PpdevPort.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

#include "ui/PortFailure.h"

namespace stlprep {
namespace {

// The control lines ppdev lets a program set: strobe, auto feed, init, select.
constexpr int kControlLineBits = 0x0F;

}  // namespace

PpdevPort::PpdevPort(std::string device) : device_(std::move(device)) {}

// Undoes only what was reached: a device that opened but was not claimed is closed without a
// release. The release comes first because it needs the open descriptor.
PpdevPort::~PpdevPort() {
  if (claimed_) ioctl(fd_, PPRELEASE);
  if (fd_ >= 0) close(fd_);
}

Result<> PpdevPort::Claim() {
  fd_ = open(device_.c_str(), O_RDWR | O_CLOEXEC);
  // PortFailure reads errno, so no other system call may come between the failed call and it.
  // After a failed open fd_ is -1, and the next write tries again.
  if (fd_ < 0) return PortFailure(device_, "не удалось открыть порт", "cannot open the port");
  if (ioctl(fd_, PPCLAIM) != 0)
    return PortFailure(device_, "не удалось занять порт", "cannot claim the port");
  claimed_ = true;
  // For PPDATADIR zero means the computer drives the data lines; any other value would turn them
  // into inputs.
  int dataLinesOut = 0;
  if (ioctl(fd_, PPDATADIR, &dataLinesOut) != 0) {
    return PortFailure(device_, "не удалось сделать линии данных выходами", "cannot set the data lines");
  }
  return Done{};
}

Result<> PpdevPort::Out32(int address, int value) {
  if (address != kControlRegister && address != kDataRegister) {
    const std::string port = std::to_string(address);
    return OfFile(device_, {"адрес " + port + " не регистр порта", "address " + port + " is not a register"});
  }
  if (!claimed_) {
    // An open descriptor without a claim means PPCLAIM was refused on an earlier write. Calling
    // Claim again would overwrite fd_ and leak that descriptor.
    if (fd_ >= 0) return OfFile(device_, {"порт отказал раньше", "the port failed earlier"});
    if (Result<> claimed = Claim(); !claimed.Ok()) return claimed;
  }
  if (address == kControlRegister) {
    // Higher bits are dropped, not refused: 0x2B is written as 0x0B.
    unsigned char control = static_cast<unsigned char>(value & kControlLineBits);
    if (ioctl(fd_, PPWCONTROL, &control) != 0) {
      return PortFailure(device_, "не удалось записать регистр управления",
                         "cannot write the control register");
    }
  } else {
    // Keeps the low eight bits, so 300 is written as 44.
    unsigned char data = static_cast<unsigned char>(value);
    if (ioctl(fd_, PPWDATA, &data) != 0) {
      return PortFailure(device_, "не удалось записать регистр данных", "cannot write the data register");
    }
  }
  return Done{};
}

}  // namespace stlprep
