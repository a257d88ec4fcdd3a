#include "system/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zk {
namespace {

// Memory-backed file systems have no block device, so no disk that seeks;
// nor does a device number that the system does not know.
TEST(DeviceSeeks, NotWithoutABlockDevice) {
  struct stat proc;
  ASSERT_EQ(::stat("/proc/self", &proc), 0);
  EXPECT_FALSE(DeviceSeeks(proc.st_dev));
  EXPECT_FALSE(DeviceSeeks(makedev(4095, 4095)));
}

}  // namespace
}  // namespace zk
