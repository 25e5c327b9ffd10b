// Running the real stlprep-slice in tests: its exit status, standard output
// and standard error, what it took of its standard input, with a way to
// signal it while it runs.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stlprep::support {

struct ToolRun {
  int exitStatus = -1;         // the exit code, or 128 + the signal that ended it
  bool endedBySignal = false;  // a signal the tool did not handle ended it
  std::string out;
  std::string err;
  std::size_t inputWritten = 0;  // bytes of the input the pipe accepted before the tool closed it
};

class ToolProcess {
 public:
  // Starts the tool with these arguments; standard input is /dev/null, or a
  // pipe that is given `input` and then closed, and standard output a file.
  // Standard error is a file too, or a terminal of the tool's own when
  // `errorOnTerminal`, whose output becomes `err`. The stop signals start at
  // their default action, but those in `ignoredSignals` start ignored, as
  // nohup leaves SIGHUP.
  explicit ToolProcess(const std::vector<std::string>& arguments, bool errorOnTerminal = false,
                       std::optional<std::string> input = std::nullopt,
                       const std::vector<int>& ignoredSignals = {});
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void Signal(int signal) const;
  // Waits, up to 20 s, until the tool has its own handler for the signal, so
  // that a signal sent then reaches the tool's handler and not the default
  // action of a tool still starting. False when it never does.
  bool WaitUntilCatching(int signal) const;
  ToolRun Wait();

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;  // our end of the tool's terminal, when it has one
  std::string outPath_;
  std::string errPath_;
  std::string input_;
  std::thread inputWriter_;
  std::size_t inputWritten_ = 0;
};

ToolRun RunTool(const std::vector<std::string>& arguments, bool errorOnTerminal = false,
                std::optional<std::string> input = std::nullopt);

}  // namespace stlprep::support
