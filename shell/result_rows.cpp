/*
 * Turns the result of one run (a CRC list, a verification or a check of tags) into rows to sort,
 * filter, count and copy. A row is kept only as a reference, a part and an index into the shared
 * result, and its texts are made on request. The constructor fills rows_; sorting reorders it, and
 * Arrange() rebuilds shown_, the indexes into rows_ that pass the filter. Row() and CopyText()
 * take positions in shown_, so a position held over a sort or a change of filter may name another
 * row. Counts() and SummaryText() go by rows_, whatever the filter hides.
 */
#include "shell/result_rows.h"

#include <algorithm>
#include <compare>
#include <utility>

#include "core/text.h"
#include "crclist/column_list.h"
#include "crclist/digest_lines.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

// The words for a mark without a reason of its own, as the end box counts
// them.
constexpr const char* kChangedText = TrLater("変更あり");
constexpr const char* kMissingText = TrLater("見つかりません");
constexpr const char* kNotCoveredText = TrLater("どのリストにも載っていません");
// A tag that the pattern finds but whose digits cannot be read.
constexpr const char* kUnreadableTagText = TrLater("タグを読み取れません");

// TheListItself has no mark to show: the constructor makes no row for such an entry, and the break
// only gives the switch an answer for it.
RowMark RowMarkOf(Mark mark) {
  switch (mark) {
    case Mark::Matched:
      return RowMark::Matched;
    case Mark::Differing:
      return RowMark::Differing;
    case Mark::Missing:
      return RowMark::Missing;
    case Mark::TheListItself:
      break;
  }
  return RowMark::None;
}

// A file named below a list's folder: the list's folder joined to the name.
std::string BelowListFolder(const std::string& list_path, const std::string& name) {
  // Nothing is put between the two parts, so the folder has to bring its own separator at the end.
  return ExtractFileDir(list_path) + name;
}

// Names and checksums in an order people expect: letters without case
// first, then bytes, so that equal names of another case stay apart.
std::weak_ordering CompareTexts(const std::string& a, const std::string& b) {
  // Only A to Z fold, so the bytes of a multibyte character compare as they are and the order does
  // not depend on a locale.
  const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int x = folded(static_cast<unsigned char>(a[i]));
    const int y = folded(static_cast<unsigned char>(b[i]));
    if (x != y) return x <=> y;
  }
  // Reached when one text begins with the other, case aside: "ab" comes before "ABC" by its
  // length. With equal lengths the bytes decide, so "A.txt" (A is 65) comes before "a.txt" (a is
  // 97).
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a <=> b;
}

}  // namespace

// Takes the first result that is there, a list before a verification before a check of tags, and
// makes no rows from a null one. kind_ has to be set before Arrange(), because MarkOf() reads a
// reference according to it.
ResultRows::ResultRows(std::shared_ptr<const RunResult> result) : result_(std::move(result)) {
  if (!result_) return;
  // Rows are made in the run's order, which is that of their references.
  if (result_->list) {
    kind_ = Kind::List;
    const CrcList& list = *result_->list;
    // The part numbers of the three groups have to rise in the order of these loops, or
    // SortInRunOrder() would bring back another order than the one made here.
    for (std::size_t i = 0; i < list.entries.size(); ++i)
      rows_.push_back({kListEntries, static_cast<std::uint32_t>(i)});
    for (std::size_t i = 0; i < list.unlisted.size(); ++i)
      rows_.push_back({kUnlisted, static_cast<std::uint32_t>(i)});
    for (std::size_t i = 0; i < list.unread.size(); ++i)
      rows_.push_back({kUnread, static_cast<std::uint32_t>(i)});
  } else if (result_->verification) {
    kind_ = Kind::Verification;
    const Verification& verification = *result_->verification;
    // Counts the lists that gave at least one row. Of three readable lists, one of which holds
    // nothing but its own entry, two count and several_lists_ becomes true. The files that no list
    // covers do not count as a list.
    std::size_t lists_with_rows = 0;
    for (std::size_t l = 0; l < verification.lists.size(); ++l) {
      const ListCheck& list = verification.lists[l];
      const std::size_t before = rows_.size();
      if (list.status == ListCheck::Status::Unreadable)
        rows_.push_back({static_cast<std::uint32_t>(l), kTheList});
      // The entry that names the list itself is no finding and has no mark.
      for (std::size_t i = 0; i < list.marks.size(); ++i)
        if (list.marks[i] != Mark::TheListItself)
          rows_.push_back({static_cast<std::uint32_t>(l), static_cast<std::uint32_t>(i)});
      if (rows_.size() > before) ++lists_with_rows;
    }
    several_lists_ = lists_with_rows > 1;
    for (std::size_t i = 0; i < verification.not_covered.size(); ++i)
      rows_.push_back({kNotCovered, static_cast<std::uint32_t>(i)});
  } else if (result_->tag_check) {
    kind_ = Kind::TagCheck;
    for (std::size_t i = 0; i < result_->tag_check->files.size(); ++i)
      rows_.push_back({0, static_cast<std::uint32_t>(i)});
  }
  Arrange();
}

// The list entry behind a row, or null for a row that has none: a file left out, a path not read,
// a list as a whole, a file not covered or a tagged file. The pointer leads into the shared
// result, which result_ keeps alive.
const ListedFile* ResultRows::EntryOf(Ref ref) const {
  if (kind_ == Kind::List && ref.part == kListEntries) return &result_->list->entries[ref.index];
  if (kind_ == Kind::Verification && ref.part != kNotCovered && ref.index != kTheList)
    return &result_->verification->lists[ref.part].list.entries[ref.index];
  return nullptr;
}

std::optional<Algorithm> ResultRows::AlgorithmOf(Ref ref) const {
  // A tag without digits gives no algorithm, and CopyText() depends on that: it skips such rows
  // and can then dereference the digits of the others.
  if (kind_ == Kind::TagCheck) {
    const TagCheckedFile& file = result_->tag_check->files[ref.index];
    if (!file.tag.digits) return std::nullopt;
    return file.tag.width == CrcWidth::Crc16 ? Algorithm::Crc16 : Algorithm::Crc32;
  }
  const ListedFile* entry = EntryOf(ref);
  if (entry == nullptr) return std::nullopt;
  const CrcList& list =
      kind_ == Kind::List ? *result_->list : result_->verification->lists[ref.part].list;
  // An entry's own algorithm goes before that of its list, so rows of one list can differ in
  // algorithm.
  return entry->algorithm.value_or(list.algorithm);
}

// Marked holds the mark, own_reason and problem, in that order. Counts() splits by own_reason: a
// differing row with it counts as unreadable, one without it as changed. The filter goes by
// problem alone, not by the mark.
ResultRows::Marked ResultRows::MarkOf(Ref ref) const {
  switch (kind_) {
    case Kind::None:
      break;
    case Kind::List:
      // A file left out of the list, or a path not read, could not be read.
      if (ref.part == kListEntries) return {};
      return {RowMark::Differing, true, true};
    case Kind::Verification: {
      // No mark, yet a problem: the filter keeps the row although it says neither match nor
      // difference.
      if (ref.part == kNotCovered) return {RowMark::None, true, true};
      const ListCheck& list = result_->verification->lists[ref.part];
      if (ref.index == kTheList) return {RowMark::Differing, true, true};
      const Mark mark = list.marks[ref.index];
      // A reason on a matched entry is not counted as its own here, though RowOf() still shows it.
      const bool own_reason = mark != Mark::Matched && !list.FileAt(ref.index).reason.empty();
      return {RowMarkOf(mark), own_reason, mark != Mark::Matched};
    }
    case Kind::TagCheck: {
      const TagCheckedFile& file = result_->tag_check->files[ref.index];
      if (file.match) return {RowMark::Matched, false, false};
      // A tag that cannot be read is counted as a change, as the end box
      // counts it.
      return {RowMark::Differing, !file.reason.empty(), true};
    }
  }
  return {};
}

// Fills only what the kind of result offers and leaves the other fields as they start. Rows of a
// verification get no size, for example, so sorting them by size gives the run's order.
ResultRow ResultRows::RowOf(Ref ref) const {
  const Marked marked = MarkOf(ref);
  ResultRow row{.mark = marked.mark, .problem = marked.problem};
  switch (kind_) {
    case Kind::None:
      break;
    case Kind::List: {
      const CrcList& list = *result_->list;
      if (ref.part == kListEntries) {
        const ListedFile& entry = list.entries[ref.index];
        row.name = LogName(ShownName(entry, list.cp932));
        row.checksum = entry.crc_text;
        row.size = entry.size;
        row.path = list.base_folder + entry.name;
        break;
      }
      // A file the list left out, or a path the walk could not read: named
      // as the run was given it, with the reason the log gives.
      const UnlistedFile& file =
          ref.part == kUnlisted ? list.unlisted[ref.index] : list.unread[ref.index];
      row.name = LogName(file.path);
      row.reason = file.reason;
      row.path = file.path;
      break;
    }
    case Kind::Verification: {
      const Verification& verification = *result_->verification;
      if (ref.part == kNotCovered) {
        row.name = LogName(verification.not_covered[ref.index]);
        row.reason = Tr(kNotCoveredText);
        break;
      }
      const ListCheck& list = verification.lists[ref.part];
      row.list = LogName(list.path);
      if (ref.index == kTheList) {
        row.name = LogName(list.path);
        row.reason = list.reason;
        row.path = list.path;
        break;
      }
      const ListedFile& entry = list.list.entries[ref.index];
      row.name = LogName(list.NameOf(ref.index));
      row.checksum = entry.crc_text;
      row.reason = list.FileAt(ref.index).reason;
      // The run's own reason goes first, and the general words fill in only for an empty one. A
      // matched row without a reason stays blank.
      if (row.reason.empty() && row.mark == RowMark::Differing) row.reason = Tr(kChangedText);
      if (row.reason.empty() && row.mark == RowMark::Missing) row.reason = Tr(kMissingText);
      // A value the user typed is of the dropped file itself.
      row.path = list.typed ? list.path : BelowListFolder(list.path, entry.name);
      break;
    }
    case Kind::TagCheck: {
      const TagCheckedFile& file = result_->tag_check->files[ref.index];
      row.name = LogName(ExtractFileName(file.path));
      row.checksum = file.tag.digits.value_or(std::string());
      row.size = file.size;
      // The first that applies is shown: the run's reason, then an unreadable tag, then the CRC
      // the file has, written in the width of its tag so that the two can be compared by eye.
      if (!file.reason.empty())
        row.reason = file.reason;
      else if (!file.tag.digits)
        row.reason = Tr(kUnreadableTagText);
      else if (!file.match && file.crc)
        row.reason =
            Fill(Tr("変更あり（ファイルは{0}）"), {CrcTagDigits(*file.crc, file.tag.width)});
      row.path = file.path;
      break;
    }
  }
  return row;
}

ResultRow ResultRows::Row(std::size_t i) const { return RowOf(rows_[shown_[i]]); }

std::string ResultRows::ChecksumHeading() const {
  // Rows of the other kinds can differ in algorithm, so no single name could head their column.
  if (kind_ == Kind::List) return std::string(InfoOf(result_->list->algorithm).name);
  return {};
}

// Sorts the hidden rows along with the shown ones, so that a later change of the filter keeps the
// order. Ties go by reference and not by the present place, so an earlier sort leaves no trace.
void ResultRows::SortBy(ResultColumn column, bool ascending) {
  // Each row's key is made once; rows of equal keys keep the run's order,
  // which is that of their references.
  struct Keyed {
    std::string text = {};
    std::uint64_t number = 0;
    Ref ref = {};
  };
  std::vector<Keyed> keyed;
  keyed.reserve(rows_.size());
  for (const Ref ref : rows_) {
    ResultRow row = RowOf(ref);
    Keyed key{.ref = ref};
    switch (column) {
      case ResultColumn::Name:
        key.text = std::move(row.name);
        break;
      case ResultColumn::Checksum:
        key.text = std::move(row.checksum);
        break;
      // The added 1 keeps a file of 0 bytes (key 1) apart from a row without a size (key 0).
      case ResultColumn::Size:
        // A row without a size before every size, as an empty one.
        key.number = row.size ? *row.size + 1 : 0;
        break;
      // Rows group by mark, in the order of the values of RowMark, and within one mark by the text
      // of the reason.
      case ResultColumn::Result:
        key.number = static_cast<std::uint64_t>(row.mark);
        key.text = std::move(row.reason);
        break;
      case ResultColumn::List:
        key.text = std::move(row.list);
        break;
    }
    keyed.push_back(std::move(key));
  }
  const auto run_order = [](const Keyed& a, const Keyed& b) {
    return std::pair(a.ref.part, a.ref.index) < std::pair(b.ref.part, b.ref.index);
  };
  // One comparison serves every column: a key that the column does not set is equal in all rows
  // and drops out.
  std::ranges::sort(keyed, [&](const Keyed& a, const Keyed& b) {
    std::weak_ordering order = a.number <=> b.number;
    if (order == 0) order = CompareTexts(a.text, b.text);
    // std::ranges::sort does not promise to keep equal elements in place, so the reference breaks
    // the tie. This comes before the direction is applied, so that equal rows stay in the run's
    // order in a descending sort too.
    if (order == 0) return run_order(a, b);
    return ascending ? order < 0 : order > 0;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].ref;
  Arrange();
}

void ResultRows::SortInRunOrder() {
  std::ranges::sort(rows_, {}, [](const Ref& ref) { return std::pair(ref.part, ref.index); });
  Arrange();
}

void ResultRows::ShowProblemsOnly(bool only) {
  problems_only_ = only;
  Arrange();
}

// Has to run after each change of rows_ or problems_only_, since shown_ holds indexes and not
// references. If only rows 1 and 4 of five are problems, the filter leaves shown_ as 1, 4, and
// Row(1) gives rows_[4].
void ResultRows::Arrange() {
  shown_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (!problems_only_ || MarkOf(rows_[i]).problem)
      shown_.push_back(static_cast<std::uint32_t>(i));
}

RowCounts ResultRows::Counts() const {
  RowCounts counts;
  for (const Ref ref : rows_) {
    // These files stay out of the count of files, which the summary puts at its head, and get a
    // part of their own there.
    if (kind_ == Kind::Verification && ref.part == kNotCovered) {
      ++counts.not_covered;
      continue;
    }
    ++counts.files;
    if (kind_ == Kind::List && ref.part == kListEntries)
      counts.bytes += result_->list->entries[ref.index].size.value_or(0);
    const Marked marked = MarkOf(ref);
    switch (marked.mark) {
      case RowMark::None:
        break;
      case RowMark::Matched:
        ++counts.matched;
        break;
      case RowMark::Differing:
        ++(marked.own_reason ? counts.unreadable : counts.changed);
        break;
      case RowMark::Missing:
        // The same split as for differing rows: a missing row with a reason of its own counts as
        // not read, one without as missing.
        ++(marked.own_reason ? counts.not_read : counts.missing);
        break;
    }
  }
  return counts;
}

std::string ResultRows::SummaryText() const {
  if (kind_ == Kind::None) return {};
  const RowCounts counts = Counts();
  std::vector<std::string> parts;
  // The texts stay marked literals until Tr() translates them here, and a count of 0 leaves its
  // part out.
  const auto part = [&](std::uint64_t count, const char* text) {
    if (count > 0) parts.push_back(Fill(Tr(text), {SizeText(count)}));
  };
  part(counts.matched, TrLater("◎{0}個（一致）"));
  part(counts.changed, TrLater("×{0}個（変更あり）"));
  part(counts.unreadable, TrLater("×{0}個（読み込めません）"));
  part(counts.missing, TrLater("△{0}個（見つかりません）"));
  part(counts.not_read, TrLater("△{0}個（確認できません）"));
  part(counts.not_covered, TrLater("どのリストにも載っていないファイル{0}個"));
  std::string head = counts.files == 1 ? Tr("1個のファイル")
                                       : Fill(Tr("{0}個のファイル"), {SizeText(counts.files)});
  if (kind_ == Kind::List) head += Fill(Tr("（{0}バイト）"), {SizeText(counts.bytes)});
  std::string text = head;
  // The colon stands before the first part only. Two matched files and one changed one give,
  // untranslated, 3個のファイル：◎2個（一致）、×1個（変更あり）.
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? Tr("：") : Tr("、")) + parts[i];
  return text;
}

std::string ResultRows::LegendText() {
  return Tr("◎ 一致　× 違う、または読み込めない　△ 見つからない、または確認できない");
}

// The lines come in the order in which the positions are passed, and rows without an algorithm
// give none.
std::string ResultRows::CopyText(std::span<const std::size_t> rows) const {
  // The entries of the lines, each as its list holds it; a name from a
  // CP932 list in UTF-8, as the clipboard holds text.
  std::vector<std::pair<ListedFile, Algorithm>> entries;
  for (const std::size_t i : rows) {
    const Ref ref = rows_[shown_[i]];
    const std::optional<Algorithm> algorithm = AlgorithmOf(ref);
    if (!algorithm) continue;
    ListedFile entry;
    if (const ListedFile* listed = EntryOf(ref)) {
      entry = *listed;
      const bool cp932 = kind_ == Kind::List ? result_->list->cp932
                                             : result_->verification->lists[ref.part].list.cp932;
      if (cp932 && !entry.escaped) entry.name = ShownName(*listed, true);
    } else {
      const TagCheckedFile& file = result_->tag_check->files[ref.index];
      entry.name = ExtractFileName(file.path);
      entry.crc_text = *file.tag.digits;
      entry.size = file.size;
    }
    entries.emplace_back(std::move(entry), *algorithm);
  }
  // The widths need a pass of their own before the first line is written, so that the columns line
  // up over all the copied lines. Entries without a CRC width are not written in columns and take
  // no part.
  ColumnWidths widths;
  for (const auto& [entry, algorithm] : entries)
    if (CrcWidthOf(algorithm)) WidenFor(widths, entry);
  std::string text;
  for (auto& [entry, algorithm] : entries) {
    if (CrcWidthOf(algorithm)) {
      std::string line = ColumnListWriter(algorithm, widths).EntryLine(entry);
      // Without a size, the line ends with its checksum, as a reader takes
      // it.
      if (!entry.size) line.erase(line.find_last_not_of(' ') + 1);
      text += line + '\n';
      continue;
    }
    // Each such entry gets a list of its own, since the rows beside it may have another algorithm;
    // false picks the GNU form, not the BSD one. The entry is moved out, so entries is used up
    // after this loop.
    CrcList list;
    list.algorithm = algorithm;
    list.entries.push_back(std::move(entry));
    text += DigestLinesText(list, false);
  }
  return text;
}

}  // namespace zk
