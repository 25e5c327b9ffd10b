// The first parallel port as the start-up sees it: one byte written to an I/O
// address, the --port modes that pick how, and the two start-up writes.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/Result.h"

namespace stlprep {

constexpr int kControlRegister = 890;  // 0x37A
constexpr int kDataRegister = 888;     // 0x378

class ParallelPort {
 public:
  virtual ~ParallelPort() = default;
  // Writes value to the I/O port at address, or says why not.
  virtual Result<> Out32(int address, int value) = 0;
};

enum class PortKind { Auto, Ppdev, DevPort, None };

struct PortMode {
  PortKind kind = PortKind::Auto;
  std::string device;  // empty: the kind's default device
};

constexpr const char* kDefaultPpdevDevice = "/dev/parport0";
constexpr const char* kDefaultDevPortFile = "/dev/port";

// "auto", "none", "ppdev", "ppdev:DEVICE", "devport", "devport:FILE".
std::optional<PortMode> ParsePortMode(std::string_view text);

// The port a mode stands for, or none for "none" (and for "auto" when no
// ppdev device exists). Opening happens on the first write.
std::unique_ptr<ParallelPort> MakeParallelPort(const PortMode& mode);

// Control lines low, no port interrupt, data lines as outputs, then the data
// lines low: 203 to the control register, then 0 to the data register. Stops
// at the first failure and says why on one line of errors, in English as the
// console's other lines.
void InitialisePort(ParallelPort& port, std::ostream& errors);

}  // namespace stlprep
