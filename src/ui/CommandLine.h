// The program's arguments: stlprep [--port MODE] [MODEL.stl].
#pragma once

#include <string>
#include <vector>

#include "ui/ParallelPort.h"

namespace stlprep {

constexpr const char* kUsageLine =
    "usage: stlprep [--port auto|none|ppdev[:DEVICE]|devport[:FILE]] [MODEL.stl]";

struct CommandLine {
  PortMode port;
  std::string model;  // empty: open none at start
  bool help = false;
  std::string error;  // why the arguments were refused; empty when accepted
};

// The arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace stlprep
