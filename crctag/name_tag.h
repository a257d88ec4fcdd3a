#pragma once

// CRC tags in file names, between a file name's stem and its extension, so
// that a file carries the checksum of its contents in its own name. Two
// forms:
//   original  " [CRC32_XXXXXXXX]" or " [CRC_XXXX]": the program's own, in
//             either width;
//   bare      " [XXXXXXXX]": the CRC-32 alone, the form that most release
//             names carry and that other checksum tools write and check.
//
// Everything here works on a file name alone, never on a folder: a folder
// named like a tag neither makes the files below it count as tagged nor
// loses characters when a tag is taken out.

#include <cstdint>
#include <optional>
#include <string>

#include "checksum/crc_width.h"
#include "core/services.h"

namespace zk {

enum class TagForm { Original, Bare };

// The original tag of `width` for a CRC: " [CRC32_" + 8 upper-case
// hexadecimal digits + "]", or " [CRC_" + 4 digits + "]" (the CRC-16 as an
// unsigned 16-bit value).
std::string CrcTagText(std::uint32_t crc, CrcWidth width);
// The bare tag of a CRC-32: " [" + 8 upper-case hexadecimal digits + "]".
// There is no bare CRC-16 tag: 4 digits in brackets are far too common in
// names (years) to be read as one.
std::string BareCrcTagText(std::uint32_t crc);
// The CRC written as a tag writes it: 8 or 4 upper-case digits.
std::string CrcTagDigits(std::uint32_t crc, CrcWidth width);

// The part of a name that a tag goes before: from its last "." on, unless
// that dot is the name's first character and its only one (".bashrc"),
// which makes the file hidden rather than starting an extension; empty then
// and when there is no dot.
std::string TagExtension(const std::string& name);

// `name` with `tag` put before its TagExtension, or at its end when it has
// none: "archive.tar.gz" becomes "archive.tar [tag].gz", ".bashrc" becomes
// ".bashrc [tag]", so that a hidden file stays hidden.
std::string TaggedName(const std::string& name, const std::string& tag);

// Whether a name carries an original tag of `width`, judged by the
// wildcard patterns that the program has always used:
//   32-bit  "*CRC32_[[0-F][0-F][0-F][0-F][0-F][0-F][0-F][0-F]]*"
//   16-bit  "*CRC_[[0-F][0-F][0-F][0-F]]*"
// so the letters may be in either case, the "[" before them may be missing,
// and a "digit" is any byte from "0" to "F" once upper-cased (the signs
// ":;<=>?@" and "a" to "f" included, and "[" as the first).
bool CarriesCrcTag(const std::string& name, CrcWidth width);

// Whether a name carries a tag of any form: an original one of either
// width, or a bare one. Such a name is never tagged again.
bool CarriesAnyTag(const std::string& name);

// The tag that a check compares.
struct NameTag {
  CrcWidth width;
  // The digits as they stand in the name. Original form: behind the first
  // exact marker "[CRC32_" or "[CRC_" at which the pattern matches; nothing
  // when the pattern matched only in another form (other case, no "["):
  // such a tag cannot be read and never checks out. Bare form: always.
  std::optional<std::string> digits;
  TagForm form = TagForm::Original;
  // The tag as it stands in the name, for a line that names it, through
  // its "]": from the exact marker that the digits are read at; when they
  // cannot be read, from the first place where the pattern matches (with
  // the "[" before it if there is one); bare form, from its "[".
  std::string text;
};
// The 32-bit original tag when the name carries one, else the 16-bit one;
// only when the name carries neither, a bare tag: the last "[" + exactly 8
// hexadecimal digits (either case) + "]" in the name before its
// TagExtension, wherever it stands there. A name carries a tag of any form
// exactly when there is one here (CarriesAnyTag).
std::optional<NameTag> FindNameTag(const std::string& name);

// Whether a tag's digits are `crc`. The original form compares them as
// written, so lower-case digits never check out, as they never did; the
// bare form takes the digits as the number they write, in either case, as
// the tools that write it do.
bool TagMatches(const NameTag& tag, std::uint32_t crc);

// `name` with its tags taken out, with the one space directly before each.
// Original tags: for each width that the name carries, the first exact
// marker at which the pattern matches, its digits and its "]"; a tag that
// cannot be read stays. Only when there is no original tag: the bare tag
// that FindNameTag reads. For any name without a tag of any form,
// UntaggedName(TaggedName(name, tag)) is `name` for the tag texts above.
std::string UntaggedName(const std::string& name);

}  // namespace zk
