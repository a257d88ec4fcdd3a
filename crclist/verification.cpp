
/*
 * Holds what checking files against CRC lists found, and words it as log lines. ListCheck takes
 * one mark a file through Add and stores the reasons apart from the marks; Verification sums over
 * its lists. VerificationLog remembers in last_ what it wrote before, which decides where blank
 * lines go, so its calls must follow the order of the log: Heading or Opening of a list, its
 * MarkLine texts, its Closing, and End after the last list. VerificationLogTexts makes that walk
 * over a whole Verification.
 */
#include "crclist/verification.h"

#include <algorithm>

#include "core/messages.h"
#include "core/text.h"
#include "crclist/crc_list_format.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

namespace {

// Said of the entry that names the list being verified.
constexpr const char* kTheListItselfText = TrLater("このCRCリスト自身のため、比較しません");

using namespace zk::crclist;

// Said after the summary of a list saved from a stopped report.
constexpr const char* kIncompleteListText =
    TrLater("このCRCリストは途中で中止されたもので、全てのファイルが載っているとは限りません");

// "◎ 2  × 1  △ 0"
std::string CountsText(const MarkCounts& counts) {
  return std::string(kMatchedMark) + std::to_string(counts.matched) + "  " + kDifferingMark +
         std::to_string(counts.differing) + "  " + kMissingMark + std::to_string(counts.missing);
}

std::string HeadingOf(const ListCheck& list) {
  if (list.typed) return Fill(Tr("「{0}」と、入力されたチェックサム"), {LogName(list.path)});
  return Fill(Tr("CRCリスト「{0}」"), {LogName(list.path)});
}

const char* MarkText(Mark mark) {
  switch (mark) {
    case Mark::Matched:
      return kMatchedMark;
    case Mark::Differing:
      return kDifferingMark;
    case Mark::Missing:
      return kMissingMark;
    case Mark::TheListItself:
      return "";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn of a mark it does not handle.
  return kMissingMark;
}

}  // namespace

MarkCounts& MarkCounts::operator+=(const MarkCounts& other) {
  matched += other.matched;
  differing += other.differing;
  missing += other.missing;
  return *this;
}

// Files must be added in the order of the list's entries, since one index serves both marks and
// list.entries. Only a file with a reason costs an element in reasons, and equal texts near each
// other share one string.
void ListCheck::Add(CheckedFile file) {
  if (!file.reason.empty()) {
    // The reasons are of a few kinds (the texts of a refusal, the system's
    // errors): the latest texts are looked at, so that a text that names
    // its file costs no search through all the others.
    constexpr std::size_t kLatestTexts = 16;
    // One past the last text stands for "not found"; it is also the index the new text gets when
    // it is pushed below, so `text` is right in both cases.
    std::size_t text = reason_texts.size();
    for (std::size_t k = 0; k < std::min(reason_texts.size(), kLatestTexts); ++k) {
      if (reason_texts[reason_texts.size() - 1 - k] == file.reason) {
        text = reason_texts.size() - 1 - k;
        break;
      }
    }
    if (text == reason_texts.size()) reason_texts.push_back(std::move(file.reason));
    // marks.size() is this file's index only until its mark is pushed: with 5 marks held, the
    // reason is stored for file 5 and the mark then lands at 5. The indexes in reasons thus rise,
    // as the binary search in FileAt requires.
    reasons.emplace_back(marks.size(), text);
  }
  marks.push_back(file.mark);
}

CheckedFile ListCheck::FileAt(std::size_t i) const {
  const auto reason = std::lower_bound(
      reasons.begin(), reasons.end(), i,
      [](const std::pair<std::size_t, std::size_t>& r, std::size_t at) { return r.first < at; });
  // The search gives the first reason at or after i, which may belong to a later file: with
  // reasons for files 2 and 5, asking for 3 finds that of 5, and the mark is returned alone.
  if (reason != reasons.end() && reason->first == i)
    return {marks[i], reason_texts[reason->second]};
  return {marks[i]};
}

std::string ListCheck::NameOf(std::size_t i) const {
  return ShownName(list.entries[i], list.cp932);
}

MarkCounts ListCheck::Counts() const {
  MarkCounts counts;
  for (const Mark mark : marks) {
    switch (mark) {
      case Mark::Matched:
        ++counts.matched;
        break;
      case Mark::Differing:
        ++counts.differing;
        break;
      case Mark::Missing:
        ++counts.missing;
        break;
      // The list's own entry was not compared, so it enters none of the three counts, and they may
      // add up to less than the number of marks.
      case Mark::TheListItself:
        break;
    }
  }
  return counts;
}

bool ListCheck::AllRead() const {
  if (status == Status::Unreadable) return false;
  // Only a reason on a Differing mark counts as a failed read; a Missing file with a reason leaves
  // the answer true.
  return std::none_of(reasons.begin(), reasons.end(),
                      [this](const std::pair<std::size_t, std::size_t>& reason) {
                        return marks[reason.first] == Mark::Differing;
                      });
}

bool ListCheck::HasFinding() const {
  const MarkCounts counts = Counts();
  // An incomplete list is a finding even when all its entries matched, as it may leave files out.
  return counts.differing + counts.missing > 0 || incomplete;
}

std::uint64_t Verification::CheckedLists() const {
  return static_cast<std::uint64_t>(std::count_if(
      lists.begin(), lists.end(),
      [](const ListCheck& list) { return list.status == ListCheck::Status::Checked; }));
}

MarkCounts Verification::Total() const {
  MarkCounts total;
  // Lists of every status are added; one without marks adds zeros.
  for (const ListCheck& list : lists) total += list.Counts();
  return total;
}

bool Verification::AllRead() const {
  return std::all_of(lists.begin(), lists.end(),
                     [](const ListCheck& list) { return list.AllRead(); });
}

bool Verification::Stopped() const {
  return std::any_of(lists.begin(), lists.end(),
                     [](const ListCheck& list) { return list.stopped; });
}

std::vector<std::string> VerificationLog::Heading(const ListCheck& list) {
  // The line break in front makes a blank line between this heading and what precedes it, and is
  // left out at the top of the log. last_ has to be read here before it is set below.
  std::vector<std::string> texts = {last_ != Last::Nothing ? "\r\n" + HeadingOf(list)
                                                           : HeadingOf(list)};
  last_ = Last::List;
  return texts;
}

std::vector<std::string> VerificationLog::Opening(const ListCheck& list) {
  // A single list gets no heading: its marks follow directly, or one text stands for both NoList
  // and Unreadable.
  if (!several_) {
    if (list.status == ListCheck::Status::Checked) return {};
    return {Tr(kBadFormatText)};
  }
  std::vector<std::string> texts;
  switch (list.status) {
    case ListCheck::Status::Checked:
      texts.push_back(last_ != Last::Nothing ? "\r\n" + HeadingOf(list) : HeadingOf(list));
      last_ = Last::List;
      break;
    case ListCheck::Status::NoList:
      // Not a finding: the status speaks of the listed files only.
      if (last_ == Last::List) texts.emplace_back();
      texts.push_back(
          Fill(Tr("「{0}」はCRCリストではないため読み飛ばしました"), {LogName(list.path)}));
      // After a note, the next skipped file follows without a blank line, while a list's heading
      // still gets one.
      last_ = Last::Note;
      break;
    case ListCheck::Status::Unreadable:
      if (last_ != Last::Nothing) texts.emplace_back();
      texts.push_back(HeadingOf(list));
      texts.push_back(
          Fill(Tr("このCRCリストを読み込めませんでした{0}"), {ReasonText(list.reason)}));
      last_ = Last::List;
      break;
  }
  return texts;
}

std::string VerificationLog::MarkLine(const std::string& shown_name, const CheckedFile& file) {
  // This entry gets a fixed text in place of a mark, and a reason held in `file` is not shown.
  if (file.mark == Mark::TheListItself)
    return LogName(shown_name) + ReasonText(Tr(kTheListItselfText));
  std::string line = MarkText(file.mark) + LogName(shown_name);
  if (!file.reason.empty()) line += ReasonText(file.reason);
  return line;
}

std::vector<std::string> VerificationLog::Closing(const ListCheck& list) {
  std::vector<std::string> texts;
  if (list.stopped) texts.push_back(Tr(kCancelledText));
  texts.push_back("\r\n" + CountsText(list.Counts()));
  if (list.incomplete) texts.push_back(Tr(kIncompleteListText));
  return texts;
}

namespace {

// The files below a dropped folder that no list covers: their count, then
// each name on a line of its own.
std::vector<std::string> CoverageTexts(const Verification& verification) {
  // Without coverage nothing is said; with coverage and no file left over, the line is still
  // written, with a count of 0.
  if (!verification.coverage) return {};
  const std::size_t count = verification.not_covered.size();
  std::vector<std::string> texts = {
      "", count == 1
              ? Tr("どのリストにも載っていないファイル：1個")
              : Fill(Tr("どのリストにも載っていないファイル：{0}個"), {std::to_string(count)})};
  for (const std::string& name : verification.not_covered) texts.push_back("  " + LogName(name));
  return texts;
}

}  // namespace

std::vector<std::string> VerificationLog::End(const Verification& verification) const {
  std::vector<std::string> texts;
  // When no list was checked, AllRead separates two cases: if the files were merely skipped as no
  // lists, the bad format text is the whole result; if one was unreadable, a total over 0 lists is
  // written instead.
  const std::uint64_t checked = verification.CheckedLists();
  if (!several_) {
    texts = {};
  } else if (checked == 0 && verification.AllRead()) {
    texts = {Tr(kBadFormatText)};  // no list among them
  } else {
    // One list among other files: English counts it in the singular; the
    // Japanese text is the same either way.
    const std::string total = CountsText(verification.Total());
    texts = {"", checked == 1
                     ? Fill(Tr("合計（CRCリスト1個）  {0}"), {total})
                     : Fill(Tr("合計（CRCリスト{0}個）  {1}"), {std::to_string(checked), total})};
  }
  for (std::string& text : CoverageTexts(verification)) texts.push_back(std::move(text));
  return texts;
}

std::vector<std::string> VerificationLogTexts(const Verification& verification) {
  // One log object serves all the lists, since the blank lines depend on what the list before left
  // in last_.
  VerificationLog log(verification.several);
  std::vector<std::string> texts;
  for (const ListCheck& list : verification.lists) {
    for (std::string& text : list.headed ? log.Heading(list) : log.Opening(list))
      texts.push_back(std::move(text));
    // A list that was not checked ends with its heading or opening: no mark lines and no counts
    // follow.
    if (list.status != ListCheck::Status::Checked) continue;
    // Runs over the marks, not the entries, so a list with fewer marks than entries ends at its
    // last marked file.
    for (std::size_t i = 0; i < list.marks.size(); ++i)
      texts.push_back(VerificationLog::MarkLine(list.NameOf(i), list.FileAt(i)));
    for (std::string& text : VerificationLog::Closing(list)) texts.push_back(std::move(text));
  }
  for (std::string& text : log.End(verification)) texts.push_back(std::move(text));
  return texts;
}

}  // namespace zk
