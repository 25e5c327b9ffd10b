// Why the system refused a port device, in both languages, naming the device.
#pragma once

#include <cerrno>
#include <string>

#include "model/Result.h"
#include "model/SystemError.h"

namespace stlprep {

// `russian` and `english` say what was being done; errno says why it failed.
inline Refusal PortFailure(const std::string& device, const std::string& russian,
                           const std::string& english) {
  const Refusal reason = SystemReason(errno, FileAccess::Write);
  return OfFile(device, {russian + ": " + reason.russian, english + ": " + reason.english});
}

}  // namespace stlprep
