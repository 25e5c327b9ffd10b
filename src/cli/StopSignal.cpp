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
}

int PendingStopSignal() { return pendingSignal; }

}  // namespace stlprep
