#include "crctag/name_tag.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "checksum/crc_width.h"
#include "core/wildcard.h"
#include "system/path.h"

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

// Index of the first place at which the pattern of `width` matches, its
// letters on; npos when there is none. Every token of the pattern takes one
// byte, so a match is a window of the pattern's length.
std::size_t FindPatternMatch(const std::string& name, CrcWidth width) {
  const std::size_t length = TagLength(width) - 1;  // no "["
  for (std::size_t at = 0; at + length <= name.size(); ++at)
    if (MatchesMask(std::string_view(name).substr(at, length), Pattern(width))) return at;
  return std::string::npos;
}

// A bare tag: "[", the digits of a CRC-32, "]".
constexpr std::size_t kBareDigits = 8;
constexpr std::size_t kBareTagLength = kBareDigits + 2;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Index of the "[" of the last bare tag before the name's TagExtension;
// npos when there is none. Bytes of UTF-8 sequences are never brackets or
// digits, so a byte-wise search cannot start inside a character.
std::size_t FindBareTag(const std::string& name) {
  const std::size_t stem = name.size() - TagExtension(name).size();
  for (std::size_t end = stem; end >= kBareTagLength; --end) {
    const std::size_t at = end - kBareTagLength;
    if (name[at] == '[' && name[end - 1] == ']' &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    name.begin() + static_cast<std::ptrdiff_t>(end - 1), IsHexDigit))
      return at;
  }
  return std::string::npos;
}

// Takes `length` bytes at `at` out of `name`, with the one space that
// stands directly before them.
void EraseTagAt(std::string& name, std::size_t at, std::size_t length) {
  name.erase(at, length);
  if (at > 0 && name[at - 1] == ' ') name.erase(at - 1, 1);
}

// Takes the first whole exact tag out of `name`, with the one space that
// stands directly before it.
void RemoveExactTag(std::string& name, CrcWidth width) {
  const std::size_t at = FindExactTag(name, width);
  if (at != std::string::npos) EraseTagAt(name, at, TagLength(width));
}

bool CarriesOriginalTag(const std::string& name) {
  return CarriesCrcTag(name, CrcWidth::Crc32) || CarriesCrcTag(name, CrcWidth::Crc16);
}

}  // namespace

std::string CrcTagDigits(std::uint32_t crc, CrcWidth width) { return CrcHexText(crc, width); }

std::string CrcTagText(std::uint32_t crc, CrcWidth width) {
  return std::string(" ") + Marker(width) + CrcTagDigits(crc, width) + "]";
}

std::string BareCrcTagText(std::uint32_t crc) {
  return " [" + CrcTagDigits(crc, CrcWidth::Crc32) + "]";
}

std::string TagExtension(const std::string& name) {
  std::string ext = ExtractFileExt(name);
  if (ext.size() == name.size()) ext.clear();  // the name's one dot is its first character
  return ext;
}

std::string TaggedName(const std::string& name, const std::string& tag) {
  const std::string ext = TagExtension(name);
  return name.substr(0, name.size() - ext.size()) + tag + ext;
}

bool CarriesCrcTag(const std::string& name, CrcWidth width) {
  return MatchesMask(name, std::string("*") + Pattern(width) + "*");
}

bool CarriesAnyTag(const std::string& name) {
  return CarriesOriginalTag(name) || FindBareTag(name) != std::string::npos;
}

std::optional<NameTag> FindNameTag(const std::string& name) {
  for (CrcWidth width : {CrcWidth::Crc32, CrcWidth::Crc16}) {
    if (!CarriesCrcTag(name, width)) continue;
    NameTag tag{width, std::nullopt, TagForm::Original, {}};
    const std::size_t at = FindExactTag(name, width);
    if (at != std::string::npos) {
      tag.digits =
          name.substr(at + MarkerLength(width), static_cast<std::size_t>(HexDigits(width)));
      tag.text = name.substr(at, TagLength(width));
    } else {
      const std::size_t match = FindPatternMatch(name, width);
      const std::size_t from = match > 0 && name[match - 1] == '[' ? match - 1 : match;
      tag.text = name.substr(from, match + TagLength(width) - 1 - from);
    }
    return tag;
  }
  const std::size_t at = FindBareTag(name);
  if (at == std::string::npos) return std::nullopt;
  return NameTag{CrcWidth::Crc32, name.substr(at + 1, kBareDigits), TagForm::Bare,
                 name.substr(at, kBareTagLength)};
}

bool TagMatches(const NameTag& tag, std::uint32_t crc) {
  if (!tag.digits) return false;
  const std::string expected = CrcTagDigits(crc, tag.width);
  if (tag.form == TagForm::Original) return *tag.digits == expected;
  return std::equal(expected.begin(), expected.end(), tag.digits->begin(), tag.digits->end(),
                    [](char upper, char written) {
                      return upper == (written >= 'a' && written <= 'f'
                                           ? static_cast<char>(written - 'a' + 'A')
                                           : written);
                    });
}

std::string UntaggedName(const std::string& name) {
  std::string untagged = name;
  if (CarriesOriginalTag(name)) {
    // Both widths, the 32-bit tag first, each only when the name as given
    // carries it: taking one out must not make a tag of the other.
    const bool crc32 = CarriesCrcTag(name, CrcWidth::Crc32);
    const bool crc16 = CarriesCrcTag(name, CrcWidth::Crc16);
    if (crc32) RemoveExactTag(untagged, CrcWidth::Crc32);
    if (crc16) RemoveExactTag(untagged, CrcWidth::Crc16);
    return untagged;
  }
  const std::size_t at = FindBareTag(name);
  if (at != std::string::npos) EraseTagAt(untagged, at, kBareTagLength);
  return untagged;
}

}  // namespace zk
