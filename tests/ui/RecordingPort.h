// A parallel port for tests: keeps every write in order, and can be told to
// fail at one address.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/ParallelPort.h"

namespace stlprep::support {

class RecordingPort : public ParallelPort {
 public:
  Result<> Out32(int address, int value) override {
    if (failAt && *failAt == address) {
      const std::string port = std::to_string(address);
      return Refusal{"порт " + port + " отказал", "port " + port + " refused"};
    }
    writes.emplace_back(address, value);
    return Done{};
  }

  std::vector<std::pair<int, int>> writes;  // (address, value)
  std::optional<int> failAt;
};

}  // namespace stlprep::support
