#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zk {

// The encodings of text that the program converts between: its own, UTF-8,
// and code page 932, in which Windows peers write Japanese names.
enum class Encoding { Utf8, Cp932 };

// `text` from `from` into `to`, as the system's converter takes it (iconv,
// with each thread's converter kept for its life: opening one costs far
// more than converting a file name). Nothing when a character has no form
// in `to`, or the bytes are no text in `from`.
std::optional<std::string> ConvertText(std::string_view text, Encoding from, Encoding to);

}  // namespace zk
