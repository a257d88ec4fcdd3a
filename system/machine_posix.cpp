#include <fcntl.h>
#include <sched.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "system/machine.h"

namespace zk {

namespace {

// The first byte of a small system file, or 0 when it cannot be read.
char FirstByteOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char byte = 0;
  if (::read(fd, &byte, 1) != 1) byte = 0;
  ::close(fd);
  return byte;
}

}  // namespace

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

bool DeviceSeeks(std::uint64_t device) {
  const std::string block =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  // A whole disk has its queue; a partition is a folder inside its disk's.
  for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
    const char answer = FirstByteOf(block + queue);
    if (answer != 0) return answer == '1';
  }
  return false;
}

}  // namespace zk
