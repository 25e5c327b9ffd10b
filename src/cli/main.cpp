// stlprep-slice: the headless tool. Reads the command line and hands the run
// to the pipeline; exit statuses are described in --help.
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "cli/FreedMemory.h"
#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "cli/StopSignal.h"

// Help, version and usage errors return before any signal handler is installed; otherwise the
// parsed options, the streams and the stop query go to RunSlice, whose result becomes the exit
// status.
int main(int argc, char** argv) {
  using namespace stlprep;
  KeepFreedMemory();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  OptionsParse parse = ParseOptions(arguments);
  if (parse.outcome == OptionsParse::Outcome::Help) {
    std::cout << HelpText();
    return kExitSuccess;
  }
  if (parse.outcome == OptionsParse::Outcome::Version) {
    std::cout << VersionText();
    return kExitSuccess;
  }
  if (parse.outcome == OptionsParse::Outcome::UsageError) {
    std::cerr << "stlprep-slice: " << parse.error << "\nTry 'stlprep-slice --help' for more.\n";
    return kExitUsage;
  }
  // Must precede RunSlice: until then SIGINT or SIGTERM has its inherited effect, normally ending
  // the process at once instead of being recorded for the run to poll.
  InstallStopHandlers();
  // With standard error redirected to a file or pipe the bar is dropped, while messages still go
  // there.
  const bool showProgress = !parse.options.quiet && ::isatty(STDERR_FILENO) == 1;
  const SliceStreams streams{std::cout, std::cerr, showProgress ? stderr : nullptr};
  return RunSlice(parse.options, streams, PendingStopSignal);
}
