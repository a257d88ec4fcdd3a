// Arbitrary bytes as a CRC list. Whatever the bytes, reading must not fail
// or look past the end of a line, names must come without trailing blanks,
// the CRC column of a CP932 list must be exactly as wide as the digits, and
// every shown name must be UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/text.h"
#include "crclist/crc_list_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::optional<zk::CrcList> list = zk::ReadCrcList(bytes);
  if (list) {
    const auto digits = static_cast<std::size_t>(zk::HexDigits(list->width));
    const bool utf8 = zk::IsValidUtf8(bytes);
    for (const zk::ListedFile& entry : list->entries) {
      Require(entry.name.empty() || static_cast<unsigned char>(entry.name.back()) > 0x20);
      Require(zk::IsValidUtf8(entry.shown_name));
      if (utf8)
        Require(zk::Cp932Width(entry.crc_text) >= digits - 1 &&
                zk::Cp932Width(entry.crc_text) <= digits + 1);
      else
        Require(entry.crc_text.size() == digits);
    }
  }
  Require(zk::MayBeCrcList(bytes) || !list);
  return 0;
}
