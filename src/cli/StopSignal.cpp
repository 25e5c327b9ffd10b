// The stop handlers: a handler may only touch a sig_atomic_t, so everything
// else (removing temporaries, the exit status) happens in the normal flow.
#include "cli/StopSignal.h"

#include <csignal>

namespace stlprep {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void RecordStop(int signal) { pendingSignal = signal; }

}  // namespace

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal stops the run as cleanly as being asked to, unless the
  // tool was started to outlive its terminal (nohup): then it stays ignored.
  struct sigaction inherited {};
  if (sigaction(SIGHUP, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
    sigaction(SIGHUP, &action, nullptr);
  }
}

int PendingStopSignal() { return pendingSignal; }

}  // namespace stlprep
