#include "crclist/columns.h"

#include "core/text.h"

namespace zk {

std::string PadRight(const std::string& text, std::size_t width) {
  const std::size_t have = Cp932Width(text);
  if (have >= width) return text;
  return text + std::string(width - have, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
  const std::size_t have = Cp932Width(text);
  if (have >= width) return text;
  return std::string(width - have, ' ') + text;
}

}  // namespace zk
