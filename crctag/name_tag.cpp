#include "crctag/name_tag.h"

#include "core/path.h"
#include "core/text.h"
#include "core/wildcard.h"

namespace zk {

namespace {

// One tag width: its marker and the wildcard pattern of a tag from the
// letters on. Searched for anywhere in a name, with "*" on either side, the
// pattern decides whether the name carries the tag; matched right behind an
// exact marker's "[", it decides whether that marker starts a tag.
struct TagFormat {
  const char* marker;
  std::size_t digits;
  const char* pattern;
};

constexpr TagFormat kCrc32Format = {"[CRC32_", 8,
                                    "CRC32_[[0-F][0-F][0-F][0-F][0-F][0-F][0-F][0-F]]"};
constexpr TagFormat kCrc16Format = {"[CRC_", 4, "CRC_[[0-F][0-F][0-F][0-F]]"};

const TagFormat& FormatOf(CrcWidth width) {
  return width == CrcWidth::Crc32 ? kCrc32Format : kCrc16Format;
}

std::size_t MarkerLength(const TagFormat& format) {
  return std::char_traits<char>::length(format.marker);
}

// Index of the first exact marker that starts a whole tag: marker, digits
// and "]". npos when there is none.
std::size_t FindExactTag(const std::string& name, const TagFormat& format) {
  const std::size_t tag_length = MarkerLength(format) + format.digits + 1;
  for (std::size_t at = name.find(format.marker); at != std::string::npos;
       at = name.find(format.marker, at + 1)) {
    if (name.size() - at < tag_length) break;  // later markers are shorter still
    if (MatchesMask(name.substr(at + 1, tag_length - 1), format.pattern)) return at;
  }
  return std::string::npos;
}

// Takes the first whole exact tag out of `name`, with the one space that
// stands directly before it.
void RemoveExactTag(std::string& name, const TagFormat& format) {
  std::size_t at = FindExactTag(name, format);
  if (at == std::string::npos) return;
  name.erase(at, MarkerLength(format) + format.digits + 1);
  if (at > 0 && name[at - 1] == ' ') name.erase(at - 1, 1);
}

}  // namespace

std::string CrcTagDigits(std::uint32_t crc, CrcWidth width) {
  return width == CrcWidth::Crc32 ? HexText(crc, 8) : HexText(crc & 0xFFFFu, 4);
}

std::string CrcTagText(std::uint32_t crc, CrcWidth width) {
  return std::string(" ") + FormatOf(width).marker + CrcTagDigits(crc, width) + "]";
}

std::string TaggedName(const std::string& name, const std::string& tag) {
  const std::string ext = ExtractFileExt(name);
  return name.substr(0, name.size() - ext.size()) + tag + ext;
}

bool CarriesCrcTag(const std::string& name, CrcWidth width) {
  return MatchesMask(name, std::string("*") + FormatOf(width).pattern + "*");
}

std::optional<NameTag> FindNameTag(const std::string& name) {
  for (CrcWidth width : {CrcWidth::Crc32, CrcWidth::Crc16}) {
    if (!CarriesCrcTag(name, width)) continue;
    const TagFormat& format = FormatOf(width);
    NameTag tag{width, std::nullopt};
    const std::size_t at = FindExactTag(name, format);
    if (at != std::string::npos) tag.digits = name.substr(at + MarkerLength(format), format.digits);
    return tag;
  }
  return std::nullopt;
}

std::string UntaggedName(const std::string& name) {
  std::string untagged = name;
  // Both widths, the 32-bit tag first, each only when the name as given
  // carries it: taking one out must not make a tag of the other.
  const bool crc32 = CarriesCrcTag(name, CrcWidth::Crc32);
  const bool crc16 = CarriesCrcTag(name, CrcWidth::Crc16);
  if (crc32) RemoveExactTag(untagged, kCrc32Format);
  if (crc16) RemoveExactTag(untagged, kCrc16Format);
  return untagged;
}

}  // namespace zk
