#pragma once

// What the three steps of the block repair share: little-endian fields at
// fixed positions, the folder a recorded name is relative to, and the safe
// lookup of a recorded name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/file.h"
#include "core/services.h"

namespace zk::repair {

// --- texts shared by the three steps ---
inline constexpr char kCancelledText[] = "中止しました";
inline constexpr char kCompletedBoxText[] = "完了しました";
// S and every offset are 32-bit, so a file of 4 GiB or more cannot be
// described; it is refused before anything is written.
inline constexpr char kTooLargeText[] = "4GB以上のファイルには対応していません";

// --- little-endian fields ---
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads and writes at a position; a field beyond the end of the file raises
// like every short read.
std::string ReadBytesAt(File& file, std::int64_t position, std::size_t n);
std::uint8_t ReadU8At(File& file, std::int64_t position);
std::uint16_t ReadU16At(File& file, std::int64_t position);
std::uint32_t ReadU32At(File& file, std::int64_t position);
void WriteU16At(File& file, std::int64_t position, std::uint16_t value);
void WriteU32At(File& file, std::int64_t position, std::uint32_t value);

// Text up to the first zero byte: how magic fields and name buffers are read.
std::string UpToZero(const std::string& bytes);

// --- folders ---
// Makes the folder of `path` the current folder, so that recorded names are
// taken relative to it, and returns `path` made absolute (taken against the
// current folder from before the change).
std::string EnterFolderOf(const std::string& path);

// --- recorded names ---
// A recorded name comes from another party's file. It is used only as a
// bare file name: not empty, not "." or "..", and holding neither "/" nor
// "\" as a character. The test runs on the characters of the name's text,
// so the second byte 0x5C of a CP932 character such as 表 is no backslash.
bool IsBareName(const std::string& recorded);

// The file that a recorded name names in the current folder: the name's
// raw bytes first, then its CP932 decoding. Nothing when the name is not
// bare or no such file exists.
std::optional<std::string> FindRecordedFile(const std::string& recorded);

// Asks through OpenDialog1 for the file that `recorded` should have named:
// the filter "*ext|*ext" from the name's extension, the name as the file
// name, `title`, and `missing_prefix` + name + "」が存在しません" in the log.
// A choice is logged as "「path」に対して処理をおこないます" and returned; a
// cancel is logged as "中止しました" and gives nothing.
std::optional<std::string> AskForFile(Services& ui, const std::string& recorded,
                                      const std::string& title, const std::string& missing_prefix);

// FindRecordedFile, and AskForFile when that finds nothing.
std::optional<std::string> LocateRecordedFile(Services& ui, const std::string& recorded,
                                              const std::string& title,
                                              const std::string& missing_prefix);

}  // namespace zk::repair
