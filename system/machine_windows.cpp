#include <windows.h>

#include <bit>

#include "system/machine.h"

namespace zk {

unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  SYSTEM_INFO info = {};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

// A volume's serial number does not lead to its disk without rights that a
// user may lack: the probe answers "cannot tell", which reads as a disk
// that does not seek.
bool DeviceSeeks(std::uint64_t) { return false; }

}  // namespace zk
