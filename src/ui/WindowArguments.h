// The window program's arguments, WindowArguments: stlprep [--port MODE]
// [MODEL.stl], with --help, --version and Qt's own options (-platform,
// -style, -geometry...), which pass to Qt.
#pragma once

#include <string>
#include <vector>

#include "ui/ParallelPort.h"

namespace stlprep {

constexpr const char* kUsageLine =
    "usage: stlprep [--port auto|none|ppdev[:DEVICE]|devport[:FILE]] [Qt options] [MODEL.stl]";

struct WindowArguments {
  enum class Outcome { Run, Help, Version, UsageError };
  Outcome outcome = Outcome::Run;
  PortMode port;
  std::string model;  // empty: open none at start
  std::string error;  // why the arguments were refused, when outcome is UsageError
};

// The arguments after the program name, read before Qt starts, so that
// --help, --version and a refusal need no display. --help wins over
// everything else, --version over all but --help.
WindowArguments ParseWindowArguments(const std::vector<std::string>& args);

// What --help prints, and what --version prints ("stlprep" and the project's
// version), each ending with a newline.
std::string WindowHelpText();
std::string WindowVersionText();

}  // namespace stlprep
