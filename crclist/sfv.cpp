#include "crclist/sfv.h"

#include <algorithm>
#include <cctype>

#include "system/version.h"

namespace zk {

SfvLine ParseSfvLine(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.remove_suffix(1);
  if (line.empty()) return {SfvLine::Kind::Blank, {}, {}};
  if (line.front() == sfv::kCommentMark) return {SfvLine::Kind::Comment, {}, {}};
  const std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view crc = line.substr(space + 1);
  if (crc.size() != sfv::kCrcDigits || !std::all_of(crc.begin(), crc.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      }))
    return {};
  return {SfvLine::Kind::Entry, line.substr(0, space), crc};
}

std::string SfvText(const CrcList& list, const std::tm& local_time) {
  // As the common tools date their lists: 2026-12-16 at 17:19.03.
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M.%S", &local_time);
  std::string text = std::string(sfv::kGeneratedBy) + kVersion + " on " + when + "\n";
  text += std::string(1, sfv::kCommentMark) + "\n";
  for (const ListedFile& entry : list.entries)
    text += entry.shown_name + " " + entry.crc_text + "\n";
  if (list.incomplete) text += std::string(sfv::kIncompleteComment) + "\n";
  return text;
}

}  // namespace zk
