// fork and exec of the tool named by STLPREP_SLICE_PATH, its two outputs
// going to files that are read back once it has ended.
#include "cli/ToolProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "cli/FolderListing.h"
#include "support/Shapes.h"

namespace stlprep::testing {
namespace {

constexpr int kSignalExitBase = 128;
constexpr int kExecFailed = 127;

void Redirect(const char* path, int flags, int descriptor) {
  int opened = ::open(path, flags, 0644);
  if (opened < 0) ::_exit(kExecFailed);
  ::dup2(opened, descriptor);
  ::close(opened);
}

}  // namespace

ToolProcess::ToolProcess(const std::vector<std::string>& arguments) {
  static int runNumber = 0;
  ++runNumber;
  outPath_ = TempPath("tool-" + std::to_string(runNumber) + ".out");
  errPath_ = TempPath("tool-" + std::to_string(runNumber) + ".err");
  std::vector<char*> argv;
  std::string program = STLPREP_SLICE_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    Redirect("/dev/null", O_RDONLY, STDIN_FILENO);
    Redirect(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    Redirect(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(kExecFailed);
  }
}

void ToolProcess::Signal(int signal) const { ::kill(pid_, signal); }

ToolRun ToolProcess::Wait() {
  ToolRun run;
  int status = 0;
  if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return run;
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.exitStatus = kSignalExitBase + WTERMSIG(status);
  run.out = ReadWholeFile(outPath_);
  run.err = ReadWholeFile(errPath_);
  return run;
}

ToolRun RunTool(const std::vector<std::string>& arguments) { return ToolProcess(arguments).Wait(); }

}  // namespace stlprep::testing
