// The --port modes and the two start-up writes of the first parallel port.
#include "ui/ParallelPort.h"

#include <filesystem>
#include <system_error>

#include "ui/DevPortFile.h"
#include "ui/PpdevPort.h"

namespace stlprep {
namespace {

constexpr int kControlLinesLow = 203;  // 11001011: bits 0, 1, 3 inverted by the port, bit 2 not
constexpr int kDataLinesLow = 0;

// "KIND" or "KIND:DEVICE"; a kind without a device (auto, none) takes no colon.
std::optional<PortMode> KindWithDevice(std::string_view text, std::string_view kindName, PortKind kind,
                                       bool takesDevice) {
  // The bare name leaves the device empty, which MakeParallelPort turns into the kind's default
  // path.
  if (text == kindName) return PortMode{kind, {}};
  // The length test runs before the index, so the colon is looked up only where a character
  // exists. "ppdev:" has 6 characters, not more than 5 + 1, and is refused; "ppdev:x" has 7 and
  // passes.
  if (!takesDevice || !text.starts_with(kindName) || text.size() <= kindName.size() + 1 ||
      text[kindName.size()] != ':') {
    return std::nullopt;
  }
  return PortMode{kind, std::string(text.substr(kindName.size() + 1))};
}

bool PpdevDeviceExists() {
  // With an error code, a failed lookup counts as no device instead of throwing.
  std::error_code error;
  return std::filesystem::exists(kDefaultPpdevDevice, error);
}

}  // namespace

std::optional<PortMode> ParsePortMode(std::string_view text) {
  struct Known {
    std::string_view name;
    PortKind kind;
    bool takesDevice;
  };
  constexpr Known kKnown[] = {{"auto", PortKind::Auto, false},
                              {"none", PortKind::None, false},
                              {"ppdev", PortKind::Ppdev, true},
                              {"devport", PortKind::DevPort, true}};
  for (const Known& known : kKnown) {
    // Matching is exact and case-sensitive: "Auto" and "auto:x" both end as nullopt.
    if (auto mode = KindWithDevice(text, known.name, known.kind, known.takesDevice)) return mode;
  }
  return std::nullopt;
}

std::unique_ptr<ParallelPort> MakeParallelPort(const PortMode& mode) {
  switch (mode.kind) {
    case PortKind::Auto:
      // A null port is a normal result: the window then skips the start-up writes.
      if (!PpdevDeviceExists()) return nullptr;
      return std::make_unique<PpdevPort>(kDefaultPpdevDevice);
    case PortKind::Ppdev:
      return std::make_unique<PpdevPort>(mode.device.empty() ? kDefaultPpdevDevice : mode.device);
    case PortKind::DevPort:
      return std::make_unique<DevPortFile>(mode.device.empty() ? kDefaultDevPortFile : mode.device);
    case PortKind::None:
      return nullptr;
  }
  return nullptr;
}

void InitialisePort(ParallelPort& port, std::ostream& errors) {
  struct Write {
    int address;
    int value;
  };
  // The order matters: 203 has bit 5 clear, which makes the data lines outputs before 0 is put on
  // them.
  constexpr Write kStartUp[] = {{kControlRegister, kControlLinesLow}, {kDataRegister, kDataLinesLow}};
  for (const Write& write : kStartUp) {
    const Result<> written = port.Out32(write.address, write.value);
    // If the control write fails, the data register is left untouched; the caller gets no result,
    // only the line in errors.
    if (!written.Ok()) {
      errors << "stlprep: parallel port not initialised: " << written.Why().english << '\n';
      return;
    }
  }
}

}  // namespace stlprep
