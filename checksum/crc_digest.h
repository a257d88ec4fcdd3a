#pragma once

// The program's two CRCs as digests (checksum/digest.h): their values are
// the CRC's bytes, most significant first, and they combine.

#include <cstdint>

#include "checksum/crc_width.h"
#include "checksum/digest.h"

namespace zk {

// The kind of CRC-32/ISO-HDLC or CRC-16/MCRF4XX, by width.
const DigestKind& CrcDigest(CrcWidth width);

// A CRC value as the code that handles both widths carries it: the CRC-16
// in the low bits.
std::uint32_t CrcOf(const DigestValue& value);
DigestValue CrcValue(std::uint32_t crc, CrcWidth width);

}  // namespace zk
