#pragma once

#include <cstddef>
#include <string>

namespace zk {

// Pads the columns of a CRC list. Widths count CP932 widths (1 or 2 a
// character, see Cp932Width), so that a double-byte name takes two columns
// as in the fixed-pitch font of the log. Widths are not limited to 8 bits:
// a long name widens the column instead of breaking it.

// `text` followed by spaces up to `width`; a text as wide or wider comes
// back unchanged, never shortened.
std::string PadRight(const std::string& text, std::size_t width);
// The same with the spaces in front: right alignment.
std::string PadLeft(const std::string& text, std::size_t width);

}  // namespace zk
