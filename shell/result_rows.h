#pragma once

// The rows a front end shows of a run's result, beside the log: the files
// of a made list, of a verification and of a tag check, each with its
// name, checksum, size and mark, in the run's order or sorted by a column,
// all or only those with a problem; a summary of the marks in words; the
// rows as list lines to copy. The rows are made from the result value when
// they are asked for: beside the value, a row costs a few bytes, however
// many files a run went through.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/run_result.h"

namespace zk {

// The mark of a row, as the log gives it: none for a made list's file.
enum class RowMark : std::uint8_t { None, Matched, Differing, Missing };

struct ResultRow {
  // For people, as the log shows it: a list's names below the list's
  // folder, a tag check's file names.
  std::string name = {};
  // As the list or the tag has it: what the file is checked against; for a
  // made list, the file's.
  std::string checksum = {};
  std::optional<std::uint64_t> size = std::nullopt;
  RowMark mark = RowMark::None;
  // What the mark means for this file: the reason the log gives, else the
  // word for the mark ("変更あり", "見つかりません"); empty for "◎ " and a
  // listed file.
  std::string reason = {};
  // The list a verification's row is of, as the run was given it; empty
  // for the other results.
  std::string list = {};
  // The file as the run named it, in the file system's bytes: a path that
  // may not exist (a missing file), whose folder a front end opens.
  std::string path = {};
  // Anything the user has to look at: a mark other than "◎ ", a file left
  // out of a list, a file that no list covers.
  bool problem = false;
};

// The columns the rows are sorted by, in the order a front end shows them.
enum class ResultColumn { Name, Checksum, Size, Result, List };

// The counts of a summary, over every row whatever is shown.
struct RowCounts {
  std::uint64_t files = 0;
  std::uint64_t matched = 0;
  std::uint64_t changed = 0;     // "× " without a reason
  std::uint64_t unreadable = 0;  // "× " with one: the file could not be read
  std::uint64_t missing = 0;     // "△ " without a reason
  std::uint64_t not_read = 0;    // "△ " with one: the name was not looked up
  std::uint64_t not_covered = 0;
  std::uint64_t bytes = 0;  // of the files of a made list
};

class ResultRows {
 public:
  enum class Kind { None, List, Verification, TagCheck };

  // No rows.
  ResultRows() = default;
  // The rows of the result's list, verification or tag check; none for a
  // result without one.
  explicit ResultRows(std::shared_ptr<const RunResult> result);

  Kind kind() const { return kind_; }
  // The rows shown: all of them, or the problems only; `i` below counts
  // these.
  std::size_t size() const { return shown_.size(); }
  ResultRow Row(std::size_t i) const;
  // The rows come from more than one list: each names its own.
  bool SeveralLists() const { return several_lists_; }
  // The checksum column's heading: the algorithm of a made list ("SHA256"),
  // else empty (a front end's own word).
  std::string ChecksumHeading() const;

  // Sorts the rows by `column`, rows of equal keys in the run's order.
  void SortBy(ResultColumn column, bool ascending);
  // The rows in the order the run went through them, as the log has them.
  void SortInRunOrder();
  // Shows only the rows with a problem, or all again, in the sort order.
  void ShowProblemsOnly(bool only);
  bool ProblemsOnly() const { return problems_only_; }

  RowCounts Counts() const;
  // The counts in words: "8個のファイル：◎6個（一致）、×1個（変更あり）、
  // △1個（見つかりません）"; empty without rows of a result.
  std::string SummaryText() const;
  // What each mark stands for, in words.
  static std::string LegendText();

  // The shown rows `rows` as list lines, LF after each, in the order given:
  // a hash's as the checking programs' GNU line ("<digits>  name"), a
  // CRC's as the list's columns show it, the name padded to the longest of
  // them. A row without a checksum (a file left out of a list, a folder
  // that was not read) gives no line.
  std::string CopyText(std::span<const std::size_t> rows) const;

 private:
  // Which part of the result a row is of: for a list its entries, the files
  // it left out or the paths not read; for a verification a list (by its
  // number) or the files no list covers; for a tag check its files.
  struct Ref {
    std::uint32_t part;
    std::uint32_t index;
  };
  static constexpr std::uint32_t kListEntries = 0;
  static constexpr std::uint32_t kUnlisted = 1;
  static constexpr std::uint32_t kUnread = 2;
  static constexpr std::uint32_t kNotCovered = UINT32_MAX;
  // A verification's list that could not be read, as a row of its own.
  static constexpr std::uint32_t kTheList = UINT32_MAX;

  // A row's mark, made without its texts: what the filter and the counts
  // look at.
  struct Marked {
    RowMark mark = RowMark::None;
    // The mark is for a file (or list) that could not be read, or a name
    // not looked up: the reason is its own, not the word for the mark.
    bool own_reason = false;
    bool problem = false;
  };
  Marked MarkOf(Ref ref) const;
  ResultRow RowOf(Ref ref) const;
  // The algorithm of a row's checksum; nothing for a row without one.
  std::optional<Algorithm> AlgorithmOf(Ref ref) const;
  const ListedFile* EntryOf(Ref ref) const;
  void Arrange();

  std::shared_ptr<const RunResult> result_;
  Kind kind_ = Kind::None;
  bool several_lists_ = false;
  std::vector<Ref> rows_;             // in the sort order
  std::vector<std::uint32_t> shown_;  // indexes of rows_
  bool problems_only_ = false;
};

}  // namespace zk
