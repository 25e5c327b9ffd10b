// Reads --port MODE (or --port=MODE) and at most one model path.
#include "ui/CommandLine.h"

#include <string_view>

namespace stlprep {
namespace {

// Walks the arguments once, filling a WindowArguments from options and a single model path. The
// first bad argument ends the walk through Refused, whose fresh result carries only the error and
// drops what was read before.
constexpr std::string_view kPortOption = "--port";

WindowArguments Refused(std::string error) {
  WindowArguments line;
  line.error = std::move(error);
  return line;
}

}  // namespace

WindowArguments ParseWindowArguments(const std::vector<std::string>& args) {
  WindowArguments line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      // Parsing goes on after help, so a later bad argument still refuses the line.
      line.help = true;
    } else if (arg == kPortOption || arg.starts_with(std::string(kPortOption) + "=")) {
      std::string mode;
      if (arg == kPortOption) {
        if (i + 1 == args.size()) return Refused("--port needs a mode");
        // The increment consumes the mode, so the loop does not take it for a model.
        mode = args[++i];
      } else {
        mode = arg.substr(kPortOption.size() + 1);
      }
      std::optional<PortMode> port = ParsePortMode(mode);
      if (!port) return Refused("unknown port mode: " + mode);
      line.port = *port;
    } else if (arg.starts_with("-")) {
      return Refused("unknown option: " + arg);
    } else if (!line.model.empty()) {
      return Refused("more than one model given: " + arg);
    } else {
      line.model = arg;
    }
  }
  return line;
}

}  // namespace stlprep
