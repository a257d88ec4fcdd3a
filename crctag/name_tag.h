#pragma once

// CRC tags in file names: " [CRC32_XXXXXXXX]" or " [CRC_XXXX]" between a
// file name's stem and its extension, so that a file carries the checksum
// of its contents in its own name.
//
// Everything here works on a file name alone, never on a folder: a folder
// named like a tag neither makes the files below it count as tagged nor
// loses characters when a tag is taken out.

#include <cstdint>
#include <optional>
#include <string>

#include "checksum/crc_width.h"

namespace zk {

// The tag of `width` for a CRC: " [CRC32_" + 8 upper-case hexadecimal
// digits + "]", or " [CRC_" + 4 digits + "]" (the CRC-16 as an unsigned
// 16-bit value).
std::string CrcTagText(std::uint32_t crc, CrcWidth width);
// The CRC written as a tag writes it: 8 or 4 upper-case digits.
std::string CrcTagDigits(std::uint32_t crc, CrcWidth width);

// `name` with `tag` put before its extension (from the last "." on), or at
// its end when it has none: "archive.tar.gz" becomes "archive.tar [tag].gz",
// ".hidden" becomes " [tag].hidden".
std::string TaggedName(const std::string& name, const std::string& tag);

// Whether a name carries a tag of `width`, judged by the wildcard patterns
// that the program has always used:
//   32-bit  "*CRC32_[[0-F][0-F][0-F][0-F][0-F][0-F][0-F][0-F]]*"
//   16-bit  "*CRC_[[0-F][0-F][0-F][0-F]]*"
// so the letters may be in either case, the "[" before them may be missing,
// and a "digit" is any byte from "0" to "F" once upper-cased (the signs
// ":;<=>?@" and "a" to "f" included, and "[" as the first). A name that
// carries either is never tagged again.
bool CarriesCrcTag(const std::string& name, CrcWidth width);

// The tag that a check compares: the 32-bit one when the name carries
// both.
struct NameTag {
  CrcWidth width;
  // The digits as they stand in the name, behind the first exact marker
  // "[CRC32_" or "[CRC_" at which the pattern matches. Nothing when the
  // pattern matched only in another form (other case, no "["): such a tag
  // cannot be read and never checks out.
  std::optional<std::string> digits;
};
std::optional<NameTag> FindNameTag(const std::string& name);

// `name` with its tags taken out: for each width that the name carries,
// the first exact marker at which the pattern matches, its digits and its
// "]" go, and one space directly before the marker with them. A tag that
// cannot be read stays. For any name that carries no tag,
// UntaggedName(TaggedName(name, CrcTagText(crc, width))) is `name`.
std::string UntaggedName(const std::string& name);

}  // namespace zk
