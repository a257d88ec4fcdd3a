#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zk {

// The encodings of text that the program converts between: its own, UTF-8,
// code page 932, in which Windows peers write Japanese names, and UTF-16 in
// either byte order, which Windows editors save as "Unicode" (read only:
// into UTF-8).
enum class Encoding { Utf8, Cp932, Utf16Le, Utf16Be };

// `text` from `from` into `to`, as the system's converter takes it (iconv,
// with each thread's converter kept for its life: opening one costs far
// more than converting a file name). Nothing when a character has no form
// in `to`, or the bytes are no text in `from` (a UTF-16 text cut inside a
// character included), and for a pair of encodings that is not converted.
std::optional<std::string> ConvertText(std::string_view text, Encoding from, Encoding to);

}  // namespace zk
