#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "system/stop_signals.h"

namespace zk {

namespace {

// The one process-wide flag of the program: a signal handler can reach
// nothing else. tests/layers/no_writable_globals.sh knows it by its name.
volatile std::sig_atomic_t g_stop_signal_arrived = 0;

extern "C" void OnStopSignal(int) { g_stop_signal_arrived = 1; }

}  // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the handler runs once, so a second signal of the kind
  // meets the default action and ends the process. SA_RESTART: reads and
  // writes under way go on instead of failing with EINTR as an
  // input/output error.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
  // Writes to a pipe whose reader went away fail with EPIPE instead.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopRequested() { return g_stop_signal_arrived != 0; }

}  // namespace zk
