#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "system/stop_signals.h"

namespace zk {

namespace {

// The program's process-wide data, the flag and the pipe that a stop
// signal sets and writes to: a signal handler can reach nothing else.
// tests/layers/no_writable_globals.sh knows them by their names. The pipe
// is made before the handler is installed and never closed: its reading
// end is StopSignalHandle, its writing end the handler's.
volatile std::sig_atomic_t g_stop_signal_arrived = 0;
int g_stop_signal_pipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
  g_stop_signal_arrived = 1;
  // One byte wakes the loop that waits on the reading end; a pipe that is
  // full is awake already. errno stays as the interrupted code left it.
  const int saved_errno = errno;
  if (g_stop_signal_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_stop_signal_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void InstallStopSignals() {
  // Never blocking the handler; kept out of programs that this one starts.
  if (g_stop_signal_pipe[0] < 0 && ::pipe2(g_stop_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    g_stop_signal_pipe[0] = g_stop_signal_pipe[1] = -1;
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

NativeHandle StopSignalHandle() {
  return g_stop_signal_pipe[0] >= 0 ? g_stop_signal_pipe[0] : kNoHandle;
}

}  // namespace zk
