/*
 * Fills numbered placeholders in one pass over the pattern; Tr returns its source unchanged.
 */
#include "core/translate.h"

#include <cctype>

namespace zk {

std::string Tr(const char* source) { return source; }

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string filled;
  filled.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern[at] == '{' && at + 2 < pattern.size() &&
        std::isdigit(static_cast<unsigned char>(pattern[at + 1])) && pattern[at + 2] == '}') {
      const std::size_t index = static_cast<std::size_t>(pattern[at + 1] - '0');
      // With two arguments, {2} fails here and is copied through as text.
      if (index < arguments.size()) {
        // Inserted text is not scanned again, so an argument holding {0} stays literal.
        filled += *(arguments.begin() + index);
        at += 3;
        continue;
      }
    }
    filled += pattern[at];
    ++at;
  }
  return filled;
}

}  // namespace zk
