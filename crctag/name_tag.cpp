#include "crctag/name_tag.h"

#include <string>

#include "checksum/crc_width.h"
#include "core/path.h"
#include "core/wildcard.h"

namespace zk {

namespace {

// A tag of one width: its marker, then HexDigits(width) digits and "]".

constexpr const char* Marker(CrcWidth width) {
  return width == CrcWidth::Crc32 ? "[CRC32_" : "[CRC_";
}

// The wildcard pattern of a tag from the letters on. Searched for anywhere
// in a name, with "*" on either side, it decides whether the name carries
// the tag; matched right behind an exact marker's "[", it decides whether
// that marker starts a tag.
constexpr const char* Pattern(CrcWidth width) {
  return width == CrcWidth::Crc32 ? "CRC32_[[0-F][0-F][0-F][0-F][0-F][0-F][0-F][0-F]]"
                                  : "CRC_[[0-F][0-F][0-F][0-F]]";
}

std::size_t MarkerLength(CrcWidth width) { return std::char_traits<char>::length(Marker(width)); }

// Marker, digits and "]".
std::size_t TagLength(CrcWidth width) {
  return MarkerLength(width) + static_cast<std::size_t>(HexDigits(width)) + 1;
}

// Index of the first exact marker that starts a whole tag. npos when there
// is none.
std::size_t FindExactTag(const std::string& name, CrcWidth width) {
  const std::size_t tag_length = TagLength(width);
  for (std::size_t at = name.find(Marker(width)); at != std::string::npos;
       at = name.find(Marker(width), at + 1)) {
    if (name.size() - at < tag_length) break;  // later markers are shorter still
    if (MatchesMask(name.substr(at + 1, tag_length - 1), Pattern(width))) return at;
  }
  return std::string::npos;
}

// Takes the first whole exact tag out of `name`, with the one space that
// stands directly before it.
void RemoveExactTag(std::string& name, CrcWidth width) {
  std::size_t at = FindExactTag(name, width);
  if (at == std::string::npos) return;
  name.erase(at, TagLength(width));
  if (at > 0 && name[at - 1] == ' ') name.erase(at - 1, 1);
}

}  // namespace

std::string CrcTagDigits(std::uint32_t crc, CrcWidth width) { return CrcHexText(crc, width); }

std::string CrcTagText(std::uint32_t crc, CrcWidth width) {
  return std::string(" ") + Marker(width) + CrcTagDigits(crc, width) + "]";
}

std::string TaggedName(const std::string& name, const std::string& tag) {
  const std::string ext = ExtractFileExt(name);
  return name.substr(0, name.size() - ext.size()) + tag + ext;
}

bool CarriesCrcTag(const std::string& name, CrcWidth width) {
  return MatchesMask(name, std::string("*") + Pattern(width) + "*");
}

std::optional<NameTag> FindNameTag(const std::string& name) {
  for (CrcWidth width : {CrcWidth::Crc32, CrcWidth::Crc16}) {
    if (!CarriesCrcTag(name, width)) continue;
    NameTag tag{width, std::nullopt};
    const std::size_t at = FindExactTag(name, width);
    if (at != std::string::npos)
      tag.digits =
          name.substr(at + MarkerLength(width), static_cast<std::size_t>(HexDigits(width)));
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
  if (crc32) RemoveExactTag(untagged, CrcWidth::Crc32);
  if (crc16) RemoveExactTag(untagged, CrcWidth::Crc16);
  return untagged;
}

}  // namespace zk
