#include "crclist/star_pattern.h"

#include <cstddef>

namespace zk {

namespace {

unsigned char Upper(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// True when `literal` stands in `text` at `at` (which leaves room for it).
bool LiteralAt(std::string_view text, std::size_t at, std::string_view literal) {
  for (std::size_t i = 0; i < literal.size(); ++i)
    if (Upper(text[at + i]) != Upper(literal[i])) return false;
  return true;
}

}  // namespace

bool MatchesStarPattern(std::string_view text, std::string_view pattern) {
  const std::size_t first_star = pattern.find('*');
  if (first_star == std::string_view::npos)
    return text.size() == pattern.size() && LiteralAt(text, 0, pattern);

  // The runs before the first star and after the last one are tied to the
  // ends of the text and must not overlap.
  const std::size_t last_star = pattern.rfind('*');
  const std::string_view head = pattern.substr(0, first_star);
  const std::string_view tail = pattern.substr(last_star + 1);
  if (head.size() + tail.size() > text.size()) return false;
  if (!LiteralAt(text, 0, head) || !LiteralAt(text, text.size() - tail.size(), tail)) return false;

  // The runs between, in order, each at its first place after the last.
  std::size_t at = head.size();
  const std::size_t limit = text.size() - tail.size();
  std::size_t p = first_star;
  while (p < last_star) {
    const std::size_t next_star = pattern.find('*', p + 1);
    const std::string_view literal = pattern.substr(p + 1, next_star - p - 1);
    p = next_star;
    if (literal.empty()) continue;
    while (at + literal.size() <= limit && !LiteralAt(text, at, literal)) ++at;
    if (at + literal.size() > limit) return false;
    at += literal.size();
  }
  return true;
}

}  // namespace zk
