// fork and exec of the tool named by STLPREP_SLICE_PATH, its two outputs
// going to files (or standard error to a terminal) read back once it ends,
// its input written into a pipe by a thread of ours.
#include "cli/ToolProcess.h"

#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "output/FolderListing.h"
#include "support/Shapes.h"

namespace stlprep::support {
namespace {

constexpr int kSignalExitBase = 128;
constexpr int kExecFailed = 127;

void Redirect(const char* path, int flags, int descriptor) {
  int opened = ::open(path, flags, 0644);
  if (opened < 0) ::_exit(kExecFailed);
  ::dup2(opened, descriptor);
  ::close(opened);
}

// What the tool wrote to its terminal, read until the tool's end closes.
std::string ReadTerminal(int terminal) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

// Whatever the test runner was started with, the tool starts with the stop
// signals as a shell would hand them over, so the tests see its own handling.
void SetStopSignals(const std::vector<int>& ignoredSignals) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  for (int signal : ignoredSignals) std::signal(signal, SIG_IGN);
}

// Writes until all is written or the reader closes its end. SIGPIPE is
// blocked on this thread, so a closed end is an error return, not a death.
std::size_t WriteAll(int pipe, const std::string& bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t put = ::write(pipe, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    written += static_cast<std::size_t>(put);
  }
  ::close(pipe);
  return written;
}

}  // namespace

ToolProcess::ToolProcess(const std::vector<std::string>& arguments, bool errorOnTerminal,
                         std::optional<std::string> input, const std::vector<int>& ignoredSignals) {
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
  int toolsTerminal = -1;
  if (errorOnTerminal && ::openpty(&terminal_, &toolsTerminal, nullptr, nullptr, nullptr) != 0) return;
  int inputPipe[2] = {-1, -1};
  if (input && ::pipe2(inputPipe, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    SetStopSignals(ignoredSignals);
    if (input) {
      ::dup2(inputPipe[0], STDIN_FILENO);
    } else {
      Redirect("/dev/null", O_RDONLY, STDIN_FILENO);
    }
    Redirect(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    if (errorOnTerminal) {
      ::dup2(toolsTerminal, STDERR_FILENO);
      ::close(toolsTerminal);
      ::close(terminal_);
    } else {
      Redirect(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    }
    ::execv(argv[0], argv.data());
    ::_exit(kExecFailed);
  }
  // Only the tool holds its end now, so ours reads the end of input when it exits.
  if (toolsTerminal >= 0) ::close(toolsTerminal);
  if (input) {
    ::close(inputPipe[0]);
    input_ = std::move(*input);
    inputWriter_ = std::thread([this, pipe = inputPipe[1]] { inputWritten_ = WriteAll(pipe, input_); });
  }
}

ToolProcess::~ToolProcess() {
  if (inputWriter_.joinable()) inputWriter_.join();
}

void ToolProcess::Signal(int signal) const { ::kill(pid_, signal); }

// The kernel lists the signals a process catches as a hexadecimal mask, bit
// n - 1 for signal n, in the SigCgt line of /proc/PID/status.
bool ToolProcess::WaitUntilCatching(int signal) const {
  const std::string status = "/proc/" + std::to_string(pid_) + "/status";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("SigCgt:")) continue;
      const std::uint64_t caught = std::stoull(line.substr(7), nullptr, 16);
      if ((caught >> (signal - 1) & 1) != 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

ToolRun ToolProcess::Wait() {
  ToolRun run;
  int status = 0;
  const bool errorOnTerminal = terminal_ >= 0;
  if (errorOnTerminal) {
    run.err = ReadTerminal(terminal_);
    ::close(terminal_);
    terminal_ = -1;
  }
  if (inputWriter_.joinable()) inputWriter_.join();
  run.inputWritten = inputWritten_;
  if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return run;
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    run.exitStatus = kSignalExitBase + WTERMSIG(status);
    run.endedBySignal = true;
  }
  run.out = ReadWholeFile(outPath_);
  if (!errorOnTerminal) run.err = ReadWholeFile(errPath_);
  return run;
}

ToolRun RunTool(const std::vector<std::string>& arguments, bool errorOnTerminal,
                std::optional<std::string> input) {
  return ToolProcess(arguments, errorOnTerminal, std::move(input)).Wait();
}

}  // namespace stlprep::support
