#pragma once

#include "system/native_handle.h"

namespace zk {

// The signals that ask a run to stop, as a terminal's program takes them:
// Ctrl-C (SIGINT), kill's default (SIGTERM) and a closed terminal or
// session (SIGHUP). Once installed, the first one of a kind is only noted,
// for the front end to turn into its abort at its next look
// (StopRequested); a second one of the kind ends the process the usual way
// (status 130 in the shell for Ctrl-C). Reads and writes under way go on
// rather than failing when one arrives. A closed standard output or error
// (SIGPIPE) ends nothing either: writes to it fail instead, so that a
// reader that goes away (`| head`) does not end the process halfway
// through the work.
void InstallStopSignals();

// True once a stop signal arrived since InstallStopSignals.
bool StopRequested();

// What an event loop waits on to learn of a stop signal, where it cannot
// look at StopRequested between its waits (the window, idle): a handle
// that becomes ready to read when the first signal arrives and stays so,
// also for a signal that came before the loop began to wait. It remains
// the seam's: the caller hands it to its loop and neither reads nor closes
// it. kNoHandle before InstallStopSignals, or when the system gave none.
NativeHandle StopSignalHandle();

}  // namespace zk
