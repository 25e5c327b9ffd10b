// Stopping a run from outside: SIGINT, SIGTERM and SIGHUP only record that a
// stop was asked for; the run checks between steps and ends cleanly.
#pragma once

namespace stlprep {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (a closed terminal);
// SIGHUP stays ignored when the tool was started with it ignored.
void InstallStopHandlers();

// The signal that asked the run to stop, or 0.
int PendingStopSignal();

}  // namespace stlprep
