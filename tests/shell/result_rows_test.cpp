/*
 * Checks how ResultRows presents one RunResult as table rows: marks, reasons, paths, summary,
 * filter, sorting and copied text. Small builders put together a verification, a made list or a
 * tag check by hand, without reading a file, and hand it over behind a shared pointer. The tests
 * then compare the whole view through Shown or just its order through Names. Both walk from 0 to
 * size(), which follow the current filter and sorting, so a call that changes the view changes
 * what the next comparison sees.
 */
#include "shell/result_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zk {
namespace {

// The rows as "mark name | checksum | size | reason", to compare whole.
std::vector<std::string> Shown(const ResultRows& rows) {
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ResultRow row = rows.Row(i);
    // Indexed by the numeric value of the row's mark, so the order here must stay that of the
    // enum: no mark, matched, differing, missing. A further enum value needs an entry here too, or
    // the lookup would read past the array.
    const char* const marks[] = {"", "◎ ", "× ", "△ "};
    // An absent size becomes "-", which keeps it apart from a size of 0.
    shown.push_back(marks[static_cast<int>(row.mark)] + row.name + " | " + row.checksum + " | " +
                    (row.size ? std::to_string(*row.size) : "-") + " | " + row.reason);
  }
  return shown;
}

std::vector<std::string> Names(const ResultRows& rows) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < rows.size(); ++i) names.push_back(rows.Row(i).name);
  return names;
}

// CopyText takes positions in the view as it stands, not positions in the run's result; this gives
// them all, in shown order.
std::vector<std::size_t> AllShown(const ResultRows& rows) {
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < rows.size(); ++i) all.push_back(i);
  return all;
}

// Each entry is pushed just before its check result is added, so the list's entries and the
// results come in the same order.
ListCheck CheckOf(std::string path, std::vector<std::pair<ListedFile, CheckedFile>> files) {
  ListCheck check{.path = std::move(path)};
  for (auto& [entry, file] : files) {
    check.list.entries.push_back(std::move(entry));
    check.Add(std::move(file));
  }
  return check;
}

// Passing nullopt for the digits makes a tag that was found but could not be read.
NameTag Tag(CrcWidth width, std::optional<std::string> digits) {
  return {width, std::move(digits), TagForm::Original, ""};
}

// The tests keep no pointer of their own, so the ResultRows built from this has to hold the result
// alive for its later calls.
std::shared_ptr<const RunResult> Result(RunResult result) {
  return std::make_shared<const RunResult>(std::move(result));
}

// One list with every mark, the entry that names the list itself among
// them, as a run of the verification leaves it.
std::shared_ptr<const RunResult> OneListChecked() {
  Verification verification;
  verification.lists.push_back(
      CheckOf("/d/set.crc", {{{"a.txt", "352441C2"}, {Mark::Matched}},
                             {{"b.txt", "CBF43926"}, {Mark::Differing}},
                             {{"set.crc", "00000000"}, {Mark::TheListItself}},
                             {{"sub/c.txt", "11111111"}, {Mark::Missing}},
                             {{"../up.txt", "22222222"}, {Mark::Missing, "フォルダの外です"}},
                             {{"pipe", "33333333"}, {Mark::Differing, "読み込めません"}}}));
  return Result({.outcome = Outcome::Finding, .verification = std::move(verification)});
}

// Six entries give five rows: the entry marked as the list itself gets none, and the rows after it
// close up, so sub/c.txt is at position 2. A reason stored with the file wins over the mark's
// usual one, as for ../up.txt and pipe.
TEST(ResultRowsTest, AVerificationShowsEveryMarkedFileWithItsReason) {
  ResultRows rows(OneListChecked());
  EXPECT_EQ(rows.kind(), ResultRows::Kind::Verification);
  EXPECT_FALSE(rows.SeveralLists());
  EXPECT_EQ(Shown(rows), (std::vector<std::string>{
                             "◎ a.txt | 352441C2 | - | ",
                             "× b.txt | CBF43926 | - | 変更あり",
                             "△ sub/c.txt | 11111111 | - | 見つかりません",
                             "△ ../up.txt | 22222222 | - | フォルダの外です",
                             "× pipe | 33333333 | - | 読み込めません",
                         }));
  // A file is found below the list's folder, whether it is there or not.
  EXPECT_EQ(rows.Row(2).path, "/d/sub/c.txt");
  EXPECT_EQ(rows.Row(2).list, "/d/set.crc");
  // The summary splits a mark by its cause: b.txt and pipe are both ×, but one counts as changed
  // and the other as unreadable, and the two △ rows are split likewise.
  EXPECT_EQ(rows.SummaryText(),
            "5個のファイル：◎1個（一致）、×1個（変更あり）、×1個（読み込めません）、"
            "△1個（見つかりません）、△1個（確認できません）");

  rows.ShowProblemsOnly(true);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"b.txt", "sub/c.txt", "../up.txt", "pipe"}));
  // The counts are of every row, whatever is shown.
  EXPECT_EQ(rows.Counts().matched, 1u);
  rows.ShowProblemsOnly(false);
  EXPECT_EQ(rows.size(), 5u);
}

// Of four lists given, the unreadable one becomes a row under its own path and the one with status
// NoList leaves no row. Files that no list covers come last, with no mark and an empty list name.
TEST(ResultRowsTest, SeveralListsNameTheirListAndTheFilesNoListCovers) {
  Verification verification{.several = true, .coverage = true};
  verification.lists.push_back(CheckOf("/d/one.md5", {{{"a", "aa"}, {Mark::Matched}}}));
  verification.lists.push_back(
      ListCheck{.path = "/d/bad.sfv", .status = ListCheck::Status::Unreadable, .reason = "壊れて"});
  verification.lists.push_back(
      ListCheck{.path = "/d/notes.txt", .status = ListCheck::Status::NoList});
  verification.lists.push_back(CheckOf("/d/two.sha1", {{{"b", "bb"}, {Mark::Missing}}}));
  verification.not_covered = {"stray.bin"};
  ResultRows rows(Result({.outcome = Outcome::Finding, .verification = std::move(verification)}));

  EXPECT_TRUE(rows.SeveralLists());
  std::vector<std::string> lists;
  for (std::size_t i = 0; i < rows.size(); ++i) lists.push_back(rows.Row(i).list);
  EXPECT_EQ(lists, (std::vector<std::string>{"/d/one.md5", "/d/bad.sfv", "/d/two.sha1", ""}));
  EXPECT_EQ(Shown(rows), (std::vector<std::string>{
                             "◎ a | aa | - | ",
                             "× /d/bad.sfv |  | - | 壊れて",
                             "△ b | bb | - | 見つかりません",
                             "stray.bin |  | - | どのリストにも載っていません",
                         }));
  // stray.bin is not among the three files counted, although it has a row; it is added as a count
  // of its own.
  EXPECT_EQ(rows.SummaryText(),
            "3個のファイル：◎1個（一致）、×1個（読み込めません）、△1個（見つかりません）、"
            "どのリストにも載っていないファイル1個");
  // The filter cannot go by the mark alone: stray.bin has none and still counts as a problem,
  // while the unmarked entries of a made list are hidden.
  rows.ShowProblemsOnly(true);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"/d/bad.sfv", "b", "stray.bin"}));
}

TEST(ResultRowsTest, AMadeListShowsItsFilesAndThoseItLeftOut) {
  CrcList list;
  list.base_folder = "/d/";
  list.entries = {{"b.txt", "CBF43926", 9}, {"a\x01.txt", "352441C2", 1234}};
  list.unlisted = {{"/d/locked", "許可がありません"}};
  ResultRows rows(Result({.outcome = Outcome::Failed, .list = std::move(list)}));

  EXPECT_EQ(rows.kind(), ResultRows::Kind::List);
  EXPECT_EQ(rows.ChecksumHeading(), "CRC32");
  // A control character shows as the log shows it.
  EXPECT_EQ(Shown(rows), (std::vector<std::string>{
                             "b.txt | CBF43926 | 9 | ",
                             "a\\x01.txt | 352441C2 | 1234 | ",
                             "× /d/locked |  | - | 許可がありません",
                         }));
  // Only the shown name is escaped. The path keeps the raw control character, since it has to name
  // the real file.
  EXPECT_EQ(rows.Row(1).path, "/d/a\x01.txt");
  // The bytes are 9 + 1234 = 1,243; the file left out counts among the three but adds no size.
  EXPECT_EQ(rows.SummaryText(), "3個のファイル（1,243バイト）：×1個（読み込めません）");
  rows.ShowProblemsOnly(true);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"/d/locked"}));
}

TEST(ResultRowsTest, ATagCheckShowsTheTagAndWhatTheFileHas) {
  TagCheck check{.outcome = Outcome::Failed};
  const auto tagged = [](const char* path, const char* digits) {
    return TagCheckedFile{
        .path = path,
        .tag = Tag(CrcWidth::Crc32, digits ? std::optional<std::string>(digits) : std::nullopt)};
  };
  // The lines after each push fill in the entry through back(), so they must stay directly below
  // the push they belong to.
  check.files.push_back(tagged("/d/good [CBF43926].mkv", "CBF43926"));
  check.files.back().crc = 0xCBF43926;
  check.files.back().size = 9;
  check.files.back().match = true;
  check.files.push_back(tagged("/d/bad [CRC32_CBF43926].txt", "CBF43926"));
  // The CRC differs from the tag's digits and match keeps its default, so the row shows the tag's
  // value as checksum and the file's own value in the reason.
  check.files.back().crc = 0x352441C2;
  check.files.back().size = 3;
  check.files.push_back(tagged("/d/odd CRC32_CBF43926].txt", nullptr));
  check.files.push_back(tagged("/d/pipe [CRC32_CBF43926]", "CBF43926"));
  check.files.back().reason = "通常のファイルではありません";
  ResultRows rows(Result({.outcome = Outcome::Failed, .tag_check = std::move(check)}));

  EXPECT_EQ(rows.kind(), ResultRows::Kind::TagCheck);
  EXPECT_EQ(Shown(rows),
            (std::vector<std::string>{
                "◎ good [CBF43926].mkv | CBF43926 | 9 | ",
                "× bad [CRC32_CBF43926].txt | CBF43926 | 3 | 変更あり（ファイルは352441C2）",
                "× odd CRC32_CBF43926].txt |  | - | タグを読み取れません",
                "× pipe [CRC32_CBF43926] | CBF43926 | - | 通常のファイルではありません",
            }));
  // A tag that cannot be read is a change, as the end box counts it.
  EXPECT_EQ(rows.SummaryText(),
            "4個のファイル：◎1個（一致）、×2個（変更あり）、×1個（読み込めません）");
}

// In the run's order the rows are b, A, c and then z, the file left out, which has neither
// checksum nor size.
TEST(ResultRowsTest, RowsSortByEachColumnEqualKeysInTheRunsOrder) {
  CrcList list;
  list.entries = {{"b", "0000000B", 20}, {"A", "0000000A", 3}, {"c", "0000000A", 20}};
  list.unlisted = {{"z", "err"}};
  ResultRows rows(Result({.list = std::move(list)}));
  struct Case {
    ResultColumn column;
    bool ascending;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Letters without case.
      {ResultColumn::Name, true, {"A", "b", "c", "z"}},
      {ResultColumn::Name, false, {"z", "c", "b", "A"}},
      {ResultColumn::Checksum, true, {"z", "A", "c", "b"}},
      // No size before every size; equal sizes in the run's order, both
      // ways.
      {ResultColumn::Size, true, {"z", "A", "b", "c"}},
      {ResultColumn::Size, false, {"b", "c", "A", "z"}},
      {ResultColumn::Result, false, {"z", "b", "A", "c"}},
  };
  // The same rows go through every case without a reset, which shows that ties follow the run's
  // order and not the previous view: the checksum case leaves c before b, yet the size case after
  // it expects b before c.
  for (const Case& c : cases) {
    rows.SortBy(c.column, c.ascending);
    EXPECT_EQ(Names(rows), c.names) << static_cast<int>(c.column) << c.ascending;
  }
  // The filter keeps the order; sorting keeps the filter.
  rows.SortBy(ResultColumn::Name, false);
  rows.ShowProblemsOnly(true);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"z"}));
  rows.SortBy(ResultColumn::Name, true);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"z"}));
  rows.ShowProblemsOnly(false);
  rows.SortInRunOrder();
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"b", "A", "c", "z"}));
}

TEST(ResultRowsTest, CopiedRowsAreListLines) {
  // A CRC list's lines in its columns, padded to the longest name copied; a
  // row without a checksum gives none.
  CrcList crcs;
  crcs.entries = {{"abc.txt", "352441C2", 3}, {"sub/check.txt", "CBF43926", 1234567}};
  crcs.unlisted = {{"gone", "err"}};
  const ResultRows list_rows(Result({.list = std::move(crcs)}));
  // The name column is 13 wide for sub/check.txt and the size column 9 for 1,234,567, with two
  // spaces between columns. The position of "gone" is passed too, but gives no line.
  EXPECT_EQ(list_rows.CopyText(AllShown(list_rows)),
            "abc.txt        352441C2          3\n"
            "sub/check.txt  CBF43926  1,234,567\n");
  const std::size_t second[] = {1};
  EXPECT_EQ(list_rows.CopyText(second), "sub/check.txt  CBF43926  1,234,567\n");

  // A hash's in the GNU form, escaped where the name needs it; a CRC's
  // without a size ends with its digits.
  Verification verification;
  ListedFile sha1{"a\\b", "A9993E364706816ABA3E25717850C26C9CD0D89D"};
  sha1.algorithm = Algorithm::Sha1;
  ListedFile crc{"c.txt", "CBF43926"};
  crc.algorithm = Algorithm::Crc32;
  verification.lists.push_back(
      CheckOf("/d/SUMS", {{{"x.iso", "900150983cd24fb0d6963f7d28e17f72"}, {Mark::Differing}},
                          {std::move(sha1), {Mark::Matched}},
                          {std::move(crc), {Mark::Missing}}}));
  // Applies to x.iso, which sets no algorithm of its own; the other two entries carry theirs, so
  // one copy can mix line forms.
  verification.lists[0].list.algorithm = Algorithm::Md5;
  const ResultRows checked(Result({.verification = std::move(verification)}));
  // The SHA-1 digits go in upper case and come out in lower case, and the doubled backslash in the
  // name is announced by one at the start of the line. The CRC keeps its upper case.
  EXPECT_EQ(checked.CopyText(AllShown(checked)),
            "900150983cd24fb0d6963f7d28e17f72  x.iso\n"
            "\\a9993e364706816aba3e25717850c26c9cd0d89d  a\\\\b\n"
            "c.txt  CBF43926\n");

  // A tag check's as a CRC list's, with the tag's digits; a tag that cannot
  // be read gives none.
  TagCheck check;
  check.files.push_back(
      {.path = "/d/movie [CRC_6F91].avi", .tag = Tag(CrcWidth::Crc16, "6F91"), .size = 9});
  check.files.push_back({.path = "/d/odd CRC_6F91]", .tag = Tag(CrcWidth::Crc16, std::nullopt)});
  const ResultRows tags(Result({.tag_check = std::move(check)}));
  // Six spaces stand before the 9: two between the columns and four that pad the size to a width
  // of five, the least width even for a single digit.
  EXPECT_EQ(tags.CopyText(AllShown(tags)), "movie [CRC_6F91].avi  6F91      9\n");
}

TEST(ResultRowsTest, AResultWithoutFilesHasNoRows) {
  const ResultRows none(Result({.outcome = Outcome::Done}));
  EXPECT_EQ(none.kind(), ResultRows::Kind::None);
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(none.SummaryText(), "");
  // Rows made without any result must answer as well, just like those of a result that holds no
  // files.
  EXPECT_EQ(ResultRows().size(), 0u);
  // A tag check of files without a tag is a result all the same.
  const ResultRows no_tags(Result({.tag_check = TagCheck{}}));
  EXPECT_EQ(no_tags.SummaryText(), "0個のファイル");
}

}  // namespace
}  // namespace zk
