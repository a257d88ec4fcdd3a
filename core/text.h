#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Texts are UTF-8 inside the program. Where the design counts bytes of text
// (column widths, padding), a character counts as long as it is in code page
// 932: 1 or 2 bytes, and 2 for a character that CP932 lacks.
std::size_t Cp932Width(const std::string& utf8);

// CP932 conversions (ConvertText). Nothing when a character has no form on
// the other side.
std::optional<std::string> Utf8ToCp932(const std::string& utf8);
std::optional<std::string> Cp932ToUtf8(const std::string& cp932);
// The CP932 form of a text that comes back from CP932 exactly as it went:
// nothing for a text that a round trip would change. CP932 maps several
// characters one way only (U+2014 EM DASH comes back as U+2015, U+301C
// WAVE DASH as U+FF5E, U+00A5 YEN SIGN as a backslash), and a file written
// in CP932 must name the same files when it is read back.
std::optional<std::string> Utf8ToCp932Exactly(const std::string& utf8);
// The other spellings of a UTF-8 name under the characters that CP932
// maps one way only: the name with every one of them spelled as a CP932
// round trip gives it back (U+2015, U+FF5E, a backslash for U+00A5, ...),
// and with every such character spelled the other way. A list written
// elsewhere (a Windows tool, the program's own earlier saves) spells a
// name one way, the file on the disk may carry the other. Only spellings
// that differ from `utf8` and from each other.
std::vector<std::string> OtherCp932Spellings(const std::string& utf8);
bool IsValidUtf8(std::string_view bytes);
// The length of the valid UTF-8 sequence that starts at bytes[at], 0 when
// none does (a stray byte, a sequence cut short, an overlong form).
std::size_t ValidSequenceAt(std::string_view bytes, std::size_t at);

// A name as recorded in a file meant for Windows peers: CP932 when every
// character has a CP932 form that decodes back to it, else its UTF-8 bytes.
std::string RecordedNameBytes(const std::string& utf8);
// How a recorded name is shown in the log: the bytes when they are UTF-8,
// else their CP932 decoding, else the bytes with invalid ones replaced.
std::string RecordedNameText(const std::string& bytes);

// Size texts: a comma every three digits whatever the locale (1,234,567).
std::string SizeText(std::uint64_t value);
// Upper-case hexadecimal, zero-padded to `digits`.
std::string HexText(std::uint64_t value, int digits);

// 1-based position of the first exact occurrence of `needle` in `haystack`;
// 0 when there is none.
std::size_t TextPos(const std::string& needle, const std::string& haystack);

}  // namespace zk
