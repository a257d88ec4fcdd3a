#include <windows.h>

#include <atomic>

#include "system/stop_signals.h"

namespace zk {

namespace {

// The program's process-wide data, as on Linux: the flag the console's
// events set and the event that wakes a loop that waits. The system calls
// the handler on a thread of its own. tests/layers/no_writable_globals.sh
// knows them by their names.
std::atomic<int> g_stop_signal_arrived{0};
HANDLE g_stop_signal_event = nullptr;

BOOL WINAPI OnStopSignal(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second one ends the process the usual way.
      if (g_stop_signal_arrived.exchange(1) != 0) return FALSE;
      if (g_stop_signal_event != nullptr) ::SetEvent(g_stop_signal_event);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process once this returns: it waits instead,
      // while the run stops and leaves no half-written file, until the
      // process ends by itself or the system's own time is up.
      g_stop_signal_arrived.store(1);
      if (g_stop_signal_event != nullptr) ::SetEvent(g_stop_signal_event);
      ::Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void InstallStopSignals() {
  // Manual reset: once set, ready for every wait after.
  if (g_stop_signal_event == nullptr)
    g_stop_signal_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(OnStopSignal, TRUE);
}

bool StopRequested() { return g_stop_signal_arrived.load() != 0; }

NativeHandle StopSignalHandle() {
  return g_stop_signal_event != nullptr ? reinterpret_cast<NativeHandle>(g_stop_signal_event)
                                        : kNoHandle;
}

}  // namespace zk
