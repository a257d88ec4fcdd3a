#pragma once

namespace zk {

// The two CRCs the program computes: CRC-16 and CRC-32.
enum class CrcWidth { Crc16 = 16, Crc32 = 32 };

}  // namespace zk
