// Arbitrary bytes as a file name through the tag format. Whatever the name,
// reading and removing tags must not fail, a tag read has the digits of its
// width, the removal only ever takes bytes out and leaves no tag that the
// tagging would pass over unless the name held more than one, and a name
// without a tag must come back exactly after a tag of either width, or a
// bare one, has been put in and taken out again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "crctag/name_tag.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// True when `part` is `whole` with some bytes left out.
bool IsSubsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (const char c : whole)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The first four bytes are the CRC to tag with; the rest is the name,
  // which as a file name holds neither "/" nor a zero byte.
  std::uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc = crc << 8 | data[i];
  const std::string name(reinterpret_cast<const char*>(data + 4), size - 4);
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return 0;

  const std::optional<zk::NameTag> tag = zk::FindNameTag(name);
  Require(tag.has_value() == zk::CarriesAnyTag(name));
  if (tag && tag->digits)
    Require(tag->digits->size() == static_cast<std::size_t>(zk::HexDigits(tag->width)));
  if (tag && tag->form == zk::TagForm::Bare)
    Require(tag->width == zk::CrcWidth::Crc32 && tag->digits.has_value());
  const std::string untagged = zk::UntaggedName(name);
  Require(IsSubsequence(untagged, name));
  if (!tag) {
    Require(untagged == name);
    struct Form {
      zk::CrcWidth width;
      zk::TagForm form;
    };
    for (const Form f : {Form{zk::CrcWidth::Crc32, zk::TagForm::Original},
                         Form{zk::CrcWidth::Crc16, zk::TagForm::Original},
                         Form{zk::CrcWidth::Crc32, zk::TagForm::Bare}}) {
      const std::string tag_text =
          f.form == zk::TagForm::Bare ? zk::BareCrcTagText(crc) : zk::CrcTagText(crc, f.width);
      const std::string tagged = zk::TaggedName(name, tag_text);
      const std::optional<zk::NameTag> found = zk::FindNameTag(tagged);
      Require(found && found->width == f.width && found->form == f.form &&
              found->digits == zk::CrcTagDigits(crc, f.width) && zk::TagMatches(*found, crc));
      Require(zk::UntaggedName(tagged) == name);
    }
  }
  return 0;
}
