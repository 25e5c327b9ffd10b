// Stopping a run from outside: SIGINT and SIGTERM only record that a stop was
// asked for; the run checks between steps and ends cleanly.
#pragma once

namespace stlprep {

// Installs the handlers for SIGINT and SIGTERM.
void InstallStopHandlers();

// The signal that asked the run to stop, or 0.
int PendingStopSignal();

}  // namespace stlprep
