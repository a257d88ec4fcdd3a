
/*
 * Reads SFV text line by line into a CrcList and writes a CrcList back as SFV text. A reading
 * passes its lines in order to Take, which has ParseSfvLine sort each one and keeps the entries;
 * Finish then moves the list out, so it is the last call on a reading. SfvText goes the other way
 * and leaves out the entries that SfvHolds refuses, for which SfvCannotHoldText words a notice.
 */
#include "crclist/sfv.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/text.h"
#include "crclist/columns.h"
#include "system/log_name.h"
#include "system/translate.h"
#include "system/version.h"

namespace zk {

namespace {

// The cast matters where char is signed: a byte from 0x80 up would compare as negative there and
// be cut off as if it were a blank.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// The name as an entry line holds it: a name that starts with the comment
// mark would make the line a comment. A name that the column layout
// escapes stands as its bytes (SfvHolds); any other as it has always been
// written.
std::string EntryName(const ListedFile& entry) {
  std::string name = entry.escaped ? entry.name : LogName(ShownName(entry));
  if (!name.empty() && name.front() == sfv::kCommentMark) name.insert(0, sfv::kHerePrefix);
  return name;
}

}  // namespace

SfvLine ParseSfvLine(std::string_view line) {
  line = TrimRight(line);
  if (line.empty()) return {SfvLine::Kind::Blank, {}, {}};
  if (line.front() == sfv::kCommentMark) return {SfvLine::Kind::Comment, {}, {}};
  // The last blank parts name from CRC, so a name may hold blanks itself: "my file.txt 89ABCDEF"
  // gives "my file.txt" and "89ABCDEF".
  const std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view crc = line.substr(space + 1);
  if (crc.size() != sfv::kCrcDigits || !IsHexText(crc)) return {};
  std::string_view name = line.substr(0, space);
  if (name.starts_with(sfv::kHerePrefix)) name.remove_prefix(std::strlen(sfv::kHerePrefix));
  return {SfvLine::Kind::Entry, name, crc};
}

bool SfvReading::Take(std::string_view line) {
  if (first_line_) {
    first_line_ = false;
    // A mark left in place would become part of the first name, or hide the comment mark of a
    // first line.
    if (line.starts_with(sfv::kUtf8Bom)) line.remove_prefix(std::strlen(sfv::kUtf8Bom));
  }
  const SfvLine read = ParseSfvLine(line);
  switch (read.kind) {
    case SfvLine::Kind::Blank:
      return true;
    case SfvLine::Kind::Comment:
      if (TrimRight(line) == sfv::kIncompleteComment) list_.incomplete = true;
      return true;
    case SfvLine::Kind::Entry: {
      // Counted even when entries are not kept, so that Finish can still tell a list from text
      // without a single entry.
      ++taken_;
      if (!keep_) return true;
      std::string crc(read.crc);
      for (char& c : crc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      list_.entries.push_back({std::string(read.name), std::move(crc)});
      return true;
    }
    case SfvLine::Kind::Other:
      return false;
  }
  return false;
}

std::optional<CrcList> SfvReading::Finish(bool utf8) && {
  if (taken_ == 0) return std::nullopt;
  list_.cp932 = !utf8;
  return std::move(list_);
}

bool SfvHolds(const ListedFile& entry) {
  if (!entry.escaped) return true;
  // Only a line break or bytes that are not UTF-8 rule an escaped name out; one escaped for a
  // leading "\" is written as it stands.
  return entry.name.find_first_of("\r\n") == std::string::npos && IsValidUtf8(entry.name);
}

std::string SfvCannotHoldText(const ListedFile& entry) {
  return Fill(Tr("「{0}」はSFVに書けない名前のため、SFVに保存するときは除きます"),
              {LogName(ShownName(entry))});
}

std::string SfvText(const CrcList& list, const std::tm& local_time) {
  // As the common tools date their lists: 2026-12-16 at 17:19.03.
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M.%S", &local_time);
  std::string text = std::string(sfv::kGeneratedBy) + kVersion + " on " + when + "\n";
  text += std::string(1, sfv::kCommentMark) + "\n";
  for (const ListedFile& entry : list.entries)
    if (SfvHolds(entry)) text += EntryName(entry) + " " + entry.crc_text + "\n";
  if (list.incomplete) text += std::string(sfv::kIncompleteComment) + "\n";
  return text;
}

}  // namespace zk
