#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk {

// The fields of the main window that outlive a drop. Functions read and
// write them; the front ends own one each.
struct FormState {
  // Room for 65535 collected files and the design's spare entries.
  static constexpr std::size_t kFileListSize = 65537;
  static constexpr std::size_t kMaxFiles = 65535;

  // Full paths collected from the latest drop, entries 0 to FileCount - 1;
  // a drop overwrites from index 0, entries beyond keep older paths.
  std::vector<std::string> FileList = std::vector<std::string>(kFileListSize);
  // The damaged file's size as recorded in an info or repair file.
  std::uint32_t RecordedSize = 0;
  std::uint16_t FileCount = 0;
  // Block CRCs read from an info file ("zkc32" / older "ZKC").
  std::vector<std::uint32_t> BlockCrc32 = std::vector<std::uint32_t>(kFileListSize);
  std::vector<std::uint16_t> BlockCrc16 = std::vector<std::uint16_t>(kFileListSize);
};

}  // namespace zk
