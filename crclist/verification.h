#pragma once

// The verification of CRC lists as a value: every listed file with its
// mark, each list's summary, and the total when several lists are checked.
// The log is written from it by VerificationLog, a part at a time as the
// verification decides it, or whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "crclist/crc_list.h"

namespace zk {

// How a listed file compares: "◎ " the same CRC, "× " another (or the file
// could not be read), "△ " missing (or not read). The entry that names the
// list being verified is passed over, with a line that says so and no
// mark: a list cannot hold its own CRC, and it is no finding.
enum class Mark : std::uint8_t { Matched, Differing, Missing, TheListItself };

// The mark of one entry of a list.
struct CheckedFile {
  Mark mark = Mark::Missing;
  // With "△ ": why the name was not looked up or read (it leads out of
  // the list's folder, names no regular file, ...). With "× ": the error
  // that kept the file from being read. Empty otherwise.
  std::string reason = {};
};

// The marks of one list, or of several added up. 64-bit: a list of more
// than 65,535 files is counted right.
struct MarkCounts {
  std::uint64_t matched = 0;
  std::uint64_t differing = 0;
  std::uint64_t missing = 0;

  MarkCounts& operator+=(const MarkCounts& other);
};

// The check of one list.
struct ListCheck {
  enum class Status {
    Checked,     // a list: its files are marked
    NoList,      // no list, or one without entries: nothing is marked
    Unreadable,  // the list itself could not be read: `reason` says why
  };

  std::string path;  // the list, as the run was given it
  Status status = Status::Checked;
  std::string reason = {};
  // The list as read, whose entries the marks are of: each entry is held
  // once, by the list, however long it is.
  CrcList list = {};
  // The marks of the list's entries in turn, up to a stop, a byte each;
  // and the reasons of those that have one, in order, as the entry's number
  // and the reason's in `reason_texts`: few in most lists, and where many
  // entries have one (a list of names that lead out of its folder), they
  // share a few texts, each held once. Added by Add.
  std::vector<Mark> marks = {};
  std::vector<std::pair<std::size_t, std::size_t>> reasons = {};
  std::vector<std::string> reason_texts = {};
  // The list is that of a report stopped by the abort button.
  bool incomplete = false;
  // No list: the value the user typed for the file at `path`, whose one
  // entry the list holds.
  bool typed = false;
  // Checked for a file dropped by its name (a download), under a heading
  // however many files were given.
  bool headed = false;
  // The abort button stopped the check in this list: the files after the
  // last one marked were not checked.
  bool stopped = false;

  // Marks the next entry.
  void Add(CheckedFile file);
  // The mark of entry `i`, which is marked, and its reason.
  CheckedFile FileAt(std::size_t i) const;
  // The name of entry `i`, for people (ShownName).
  std::string NameOf(std::size_t i) const;
  MarkCounts Counts() const;
  // No file that was there failed to be read.
  bool AllRead() const;
  // Anything but "◎ ": a mark, or an incomplete list.
  bool HasFinding() const;
};

struct Verification {
  // Other than one list was given: each is checked under a heading, a
  // file that is no list gets a note, and a total follows. One list is
  // checked without either.
  bool several = false;
  std::vector<ListCheck> lists = {};  // in the order given, up to a stop
  // A folder was dropped: the files below it that are no list were looked
  // for in the lists, and those that no entry of any list found are
  // `not_covered`, as the log names them (below the drop's folder).
  bool coverage = false;
  std::vector<std::string> not_covered = {};

  // The lists that were checked (Status::Checked), and their marks added up.
  std::uint64_t CheckedLists() const;
  MarkCounts Total() const;
  // Every list, and every file of them that was there, could be read.
  bool AllRead() const;
  bool Stopped() const;
};

// The log of a verification, written from its value. Each call gives the
// texts to log, in this order: Opening and then, for a checked list, a
// MarkLine per file and its Closing, list after list; End last. A text
// may hold "\r\n", where the log breaks it into two lines.
class VerificationLog {
 public:
  explicit VerificationLog(bool several) : several_(several) {}

  // What comes before a list's marks: its heading; or, for a list that is
  // no list or cannot be read, all that is said of it.
  std::vector<std::string> Opening(const ListCheck& list);
  // The heading of a checked list, whether several files were given or
  // not: the lists a download was checked against are always named.
  std::vector<std::string> Heading(const ListCheck& list);
  static std::string MarkLine(const std::string& shown_name, const CheckedFile& file);
  // After a checked list's marks: the stop line when the check was
  // stopped, the summary after an empty line, and the note of an
  // incomplete list.
  static std::vector<std::string> Closing(const ListCheck& list);
  // After the last list: the total, or the format line when no file was
  // a list and none failed to be read; then, where a folder was dropped,
  // the count of the files no list covers and their names.
  std::vector<std::string> End(const Verification& verification) const;

 private:
  bool several_;
  // Lists stand apart by an empty line; the one-line notes of files that
  // are no list (a folder dropped whole brings its data files along)
  // follow each other without one.
  enum class Last { Nothing, List, Note } last_ = Last::Nothing;
};

// The whole log of a verification, as the texts VerificationLog gives.
std::vector<std::string> VerificationLogTexts(const Verification& verification);

}  // namespace zk
