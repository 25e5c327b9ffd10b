// Running the real stlprep-slice in tests: its exit status, standard output
// and standard error, with a way to signal it while it runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace stlprep::testing {

struct ToolRun {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

class ToolProcess {
 public:
  // Starts the tool with these arguments; standard input is /dev/null and
  // neither output is a terminal.
  explicit ToolProcess(const std::vector<std::string>& arguments);
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void Signal(int signal) const;
  ToolRun Wait();

 private:
  pid_t pid_ = -1;
  std::string outPath_;
  std::string errPath_;
};

ToolRun RunTool(const std::vector<std::string>& arguments);

}  // namespace stlprep::testing
