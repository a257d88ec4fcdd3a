#include "repair/le_fields.h"

#include <algorithm>

#include "system/error.h"
#include "system/file.h"

namespace zk::repair {

std::uint32_t ReadU32At(File& file, std::int64_t position) {
  std::uint8_t bytes[4];
  file.Seek(position);
  file.Read(bytes, sizeof bytes);
  return GetU32(bytes);
}

void WriteU32At(File& file, std::int64_t position, std::uint32_t value) {
  std::uint8_t bytes[4];
  PutU32(bytes, value);
  file.Seek(position);
  file.Write(bytes, sizeof bytes);
}

std::span<const std::uint8_t> BytesAt(std::span<const std::uint8_t> bytes, std::uint64_t position,
                                      std::uint64_t n) {
  if (position > bytes.size() || n > bytes.size() - position) throw Error(ReadPastEndText());
  return bytes.subspan(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
}

std::string UpToZero(std::span<const std::uint8_t> bytes) {
  const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), zero);
}

}  // namespace zk::repair
