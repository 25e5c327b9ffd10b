// Running the real stlprep-slice in tests: its exit status, standard output
// and standard error, with a way to signal it while it runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace stlprep::testing {

struct ToolRun {
  int exitStatus = -1;         // the exit code, or 128 + the signal that ended it
  bool endedBySignal = false;  // a signal the tool did not handle ended it
  std::string out;
  std::string err;
};

class ToolProcess {
 public:
  // Starts the tool with these arguments; standard input is /dev/null and
  // standard output a file. Standard error is a file too, or a terminal of
  // the tool's own when `errorOnTerminal`, whose output becomes `err`. The
  // stop signals start at their default action, but those in
  // `ignoredSignals` start ignored, as nohup leaves SIGHUP.
  explicit ToolProcess(const std::vector<std::string>& arguments, bool errorOnTerminal = false,
                       const std::vector<int>& ignoredSignals = {});
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void Signal(int signal) const;
  ToolRun Wait();

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;  // our end of the tool's terminal, when it has one
  std::string outPath_;
  std::string errPath_;
};

ToolRun RunTool(const std::vector<std::string>& arguments, bool errorOnTerminal = false);

}  // namespace stlprep::testing
