#pragma once

#include <cstdint>
#include <vector>

namespace zk {

// The block repair's working state. It outlives a drop, as the window's
// fields always have; the front ends own one each and hand it to the three
// steps.
struct RepairState {
  // The damaged file's size as recorded in an info or repair file.
  std::uint64_t RecordedSize = 0;
  // Block CRCs read from the latest info file ("zkc32" and "zkc64" /
  // older "ZKC"): one per entry of that file, so a file of 6 GiB holds
  // 98,305 of them and the table grows with the file.
  std::vector<std::uint32_t> BlockCrc32;
  std::vector<std::uint16_t> BlockCrc16;
};

}  // namespace zk
