// The window program's arguments, WindowArguments: stlprep [--port MODE] [MODEL.stl].
#pragma once

#include <string>
#include <vector>

#include "ui/ParallelPort.h"

namespace stlprep {

constexpr const char* kUsageLine =
    "usage: stlprep [--port auto|none|ppdev[:DEVICE]|devport[:FILE]] [MODEL.stl]";

struct WindowArguments {
  PortMode port;
  std::string model;  // empty: open none at start
  bool help = false;
  std::string error;  // why the arguments were refused; empty when accepted
};

// The arguments after the program name.
WindowArguments ParseWindowArguments(const std::vector<std::string>& args);

}  // namespace stlprep
