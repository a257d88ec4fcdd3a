#include "crclist/column_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "crclist/crc_list_reader.h"
#include "crclist/name_escape.h"
#include "list_entries.h"
#include "worked_example.h"

namespace zk {
namespace {

using test::Entries;
using test::Entry;
using test::kExampleEntries32;
using test::Text;

// A made list of `names`, each with its CRC text and size, its columns
// widened for them as the report widens them.
CrcList MadeList(Algorithm algorithm, const std::vector<ListedFile>& entries) {
  CrcList list;
  list.algorithm = algorithm;
  list.entries = entries;
  for (const ListedFile& entry : entries) WidenFor(list.columns, entry);
  return list;
}

// Lines as a saved log holds them: in CP932 when every line has a CP932
// form, else in UTF-8, CR LF after each.
std::string SavedLog(const std::vector<std::string>& lines) {
  std::string cp932;
  for (const std::string& line : lines) {
    const std::optional<std::string> encoded = Utf8ToCp932(line);
    if (!encoded) return Text(lines);
    cp932 += *encoded + "\r\n";
  }
  return cp932;
}

// The worked examples, written from their values, line for line.
TEST(ColumnListWriterTest, WritesTheExamples) {
  const std::vector<ListedFile> files32 = {
      {"abc.txt", "352441C2", 3}, {"check.txt", "CBF43926", 9}, {"zero.bin", "D411957D", 100000}};
  EXPECT_EQ(ColumnListLines(MadeList(Algorithm::Crc32, files32)), test::kExampleList32);
  const std::vector<ListedFile> files16 = {
      {"abc.txt", "61DA", 3}, {"check.txt", "6F91", 9}, {"zero.bin", "10D5", 100000}};
  EXPECT_EQ(ColumnListLines(MadeList(Algorithm::Crc16, files16)), test::kExampleList16);
}

// After the total line, where a reader passes over them: the files left
// out with their reasons, then the stop line of a stopped list. The widths
// the list carries hold even where no entry needs them (a file left out
// widened them), and an entry without a size gets a blank size column.
TEST(ColumnListWriterTest, WhatFollowsTheTotal) {
  CrcList list = MadeList(Algorithm::Crc32, {{"a", "352441C2", 3}});
  list.columns.size = 7;
  list.unlisted = {{"/x/gone", "ファイルが見つかりません"}};
  list.incomplete = true;
  list.entries.push_back({"b", "CBF43926"});
  EXPECT_EQ(
      ColumnListLines(list),
      (std::vector<std::string>{
          "Name  CRC32     Bytes", "----  --------  -------", "a     352441C2        3",
          "b     CBF43926         ", std::string(23, '-'), "Total  2 Files  3 Bytes",
          "「/x/gone」のCRCを算出できませんでした（ファイルが見つかりません）", "中止しました"}));
}

// A list written in columns reads back to its names and CRCs, in CP932
// when every line has a CP932 form, else in UTF-8, as the log is saved.
TEST(ColumnListWriterTest, ReadsBackAsWritten) {
  const std::vector<std::vector<std::string>> name_sets = {
      {"plain.txt", "b c.txt", ";semi.txt", "日本語/ファイル.txt", "ﾃｽﾄ.txt"},
      {"한국.txt", "日本語.txt", "#hash"},
  };
  for (const auto& names : name_sets) {
    std::vector<ListedFile> entries;
    for (const std::string& name : names) entries.push_back({name, "0123ABCD", 1});
    const std::vector<std::string> lines = ColumnListLines(MadeList(Algorithm::Crc32, entries));
    const std::optional<CrcList> read = ReadCrcList(SavedLog(lines));
    ASSERT_TRUE(read) << names[0];
    EXPECT_EQ(read->form, CrcList::Form::Columns);
    ASSERT_EQ(read->entries.size(), names.size()) << names[0];
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(ShownName(read->entries[i], read->cp932), names[i]);
      EXPECT_EQ(read->entries[i].crc_text, "0123ABCD");
    }
  }
}

// A name that the columns cannot hold as it stands is written escaped and
// reads back as its very bytes, in a CP932 list as in a UTF-8 one; the
// names beside it stand as they are.
TEST(ColumnListWriterTest, EscapedNamesReadBackAsTheirBytes) {
  const std::vector<std::vector<std::string>> name_sets = {
      {"日本\n.txt", "t.txt  ", "\\lead", "x\xFFy", "plain\\x0A"},  // saved in CP932
      {"한국\t.txt", "t.txt  ", "\\lead", "x\xFFy", "plain\\x0A"},  // saved in UTF-8
  };
  for (const auto& names : name_sets) {
    std::vector<ListedFile> entries;
    for (const std::string& name : names)
      entries.push_back({name, "0123ABCD", 1, NeedsEscape(name)});
    const std::string saved = SavedLog(ColumnListLines(MadeList(Algorithm::Crc32, entries)));
    const std::optional<CrcList> read = ReadCrcList(saved);
    ASSERT_TRUE(read) << names[0];
    EXPECT_EQ(read->cp932, !IsValidUtf8(saved)) << names[0];
    ASSERT_EQ(read->entries.size(), names.size()) << names[0];
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(read->entries[i].name, names[i]);
      EXPECT_EQ(read->entries[i].escaped, entries[i].escaped) << names[i];
      EXPECT_EQ(ShownName(read->entries[i], read->cp932), ShownName(entries[i])) << names[i];
    }
  }
}

TEST(ColumnListReadingTest, ReadsTheExamplesOfBothWidths) {
  const std::optional<CrcList> list32 = ReadCrcList(Text(test::kExampleList32));
  ASSERT_TRUE(list32);
  EXPECT_EQ(list32->algorithm, Algorithm::Crc32);
  EXPECT_EQ(Entries(*list32), kExampleEntries32);

  const std::optional<CrcList> list16 = ReadCrcList(Text(test::kExampleList16));
  ASSERT_TRUE(list16);
  EXPECT_EQ(list16->algorithm, Algorithm::Crc16);
  EXPECT_EQ(Entries(*list16),
            (std::vector<Entry>{{"abc.txt", "61DA"}, {"check.txt", "6F91"}, {"zero.bin", "10D5"}}));
}

// The entries end at the first empty line, at a dash line as long as line
// 2, or at the end of the file; whatever follows is not read. A line whose
// CRC column holds no hexadecimal digits is no entry, and ends nothing: a
// total line that lost its dash line, a name shaped like a total line.
// Lines end at LF or CR LF.
TEST(ColumnListReadingTest, WhereTheEntriesEnd) {
  const std::string head = "Name       CRC32     Bytes\r\n---------  --------  -------\r\n";
  const std::string abc = "abc.txt    352441C2        3\r\n";
  const std::string check = "check.txt  CBF43926        9\r\n";
  // A list as the report writes it for a file named like its total line.
  const std::string wide =
      "Name                       CRC32     Bytes\r\n"
      "-------------------------  --------  -----\r\n"
      "a.txt                      E8B7BE43      1\r\n"
      "Total files and bytes.csv  856A5AA8      1\r\n"
      "z.txt                      62D277AF      1\r\n"
      "------------------------------------------\r\n"
      "Total  3 Files  3 Bytes\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases = {
      {"empty line", head + abc + "\r\n" + check, {{"abc.txt", "352441C2"}}},
      {"closing dash line",
       head + abc + std::string(28, '-') + "\r\n" + check,
       {{"abc.txt", "352441C2"}}},
      {"a listed file named like a total line",
       wide,
       {{"a.txt", "E8B7BE43"}, {"Total files and bytes.csv", "856A5AA8"}, {"z.txt", "62D277AF"}}},
      {"a total line without its dash line",
       head + abc + "tOTAL 9 fILES 9 bYTES\r\n" + check,
       {{"abc.txt", "352441C2"}, {"check.txt", "CBF43926"}}},
      {"end of the file without a line break",
       head + abc + "check.txt  CBF43926        9",
       {{"abc.txt", "352441C2"}, {"check.txt", "CBF43926"}}},
      {"bare LF",
       "Name       CRC32     Bytes\n---------  --------  -------\nabc.txt    352441C2  3\n",
       {{"abc.txt", "352441C2"}}},
      // A dash line of another length is no closing line, nor an entry.
      {"dash line of another length",
       head + abc + std::string(29, '-') + "\r\nTotal  1 Files  3 Bytes\r\n" + check,
       {{"abc.txt", "352441C2"}, {"check.txt", "CBF43926"}}},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> list = ReadCrcList(c.text);
    ASSERT_TRUE(list) << c.what;
    EXPECT_EQ(Entries(*list), c.entries) << c.what;
  }
}

// Names lose their trailing spaces, tabs and control characters (a bare CR
// too); a name of spaces only is empty. The CRC column keeps its bytes as
// they are, lower-case digits included.
TEST(ColumnListReadingTest, NamesAndCrcTexts) {
  const std::string text =
      "Name       CRC32     Bytes\r\n"
      "---------  --------  -------\r\n"
      "a b  \t     352441c2        3\r\n"
      "           CBF43926        9\r\n"
      "x\r         D411957D        1\r\n";
  const std::optional<CrcList> list = ReadCrcList(text);
  ASSERT_TRUE(list);
  EXPECT_EQ(Entries(*list),
            (std::vector<Entry>{{"a b", "352441c2"}, {"", "CBF43926"}, {"x", "D411957D"}}));
}

// A line among the entries that ends before the end of the CRC column is
// no entry, in CP932 or UTF-8 (the line "中止しました" ends the entries: see
// IncompleteLists).
TEST(ColumnListReadingTest, ShortLinesGiveNoEntry) {
  const std::vector<std::string> lines = {
      "Name       CRC32     Bytes",   "---------  --------  -------",
      "abc.txt    352441C2        3", "途中のメモ",
      "check.txt  CBF4392",           "zero.bin   D411957D"};
  const std::vector<Entry> expected = {{"abc.txt", "352441C2"}, {"zero.bin", "D411957D"}};
  std::string cp932;
  for (const std::string& line : lines) cp932 += *Utf8ToCp932(line) + "\r\n";
  for (const std::string& text : {Text(lines), cp932}) {
    const std::optional<CrcList> list = ReadCrcList(text);
    ASSERT_TRUE(list);
    EXPECT_EQ(Entries(*list), expected);
  }
}

// A list that is not all valid UTF-8 is CP932: its columns are bytes, and
// each name comes as its bytes and as its decoding.
TEST(ColumnListReadingTest, Cp932ListWithJapaneseNames) {
  const std::string text = *Utf8ToCp932(Text({
      "Name          CRC32     Bytes",
      "------------  --------  -----",
      "日本語.txt    0000ABCD      1",
      "ﾃｽﾄ.txt       1234ABCD      1",
      "plain.txt     FFFF0000      1",
  }));
  const std::optional<CrcList> list = ReadCrcList(text);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->entries.size(), 3u);
  EXPECT_EQ(list->entries[0].name, *Utf8ToCp932("日本語.txt"));
  EXPECT_EQ(ShownName(list->entries[0], list->cp932), "日本語.txt");
  EXPECT_EQ(list->entries[0].crc_text, "0000ABCD");
  // ﾃｽﾄ is C3 BD C4 in CP932, and C3 BD happens to be UTF-8 ("½"): a name
  // of a CP932 list is decoded as CP932 all the same.
  EXPECT_EQ(ShownName(list->entries[1], list->cp932), "ﾃｽﾄ.txt");
  EXPECT_EQ(list->entries[1].crc_text, "1234ABCD");
  EXPECT_EQ(list->entries[2].name, "plain.txt");
  EXPECT_EQ(ShownName(list->entries[2], list->cp932), "plain.txt");
}

// A list saved in UTF-8 (its log held a character that CP932 lacks) counts
// its columns in CP932 widths all the same.
TEST(ColumnListReadingTest, Utf8ListCountsCp932Widths) {
  const std::string text = Text({
      "Name        CRC32     Bytes",
      "----------  --------  -----",
      "한국.txt    0000ABCD      1",
      "日本語.txt  1234ABCD      1",
      "ﾃｽﾄ.txt     FFFF0000      1",
  });
  const std::optional<CrcList> list = ReadCrcList(text);
  ASSERT_TRUE(list);
  EXPECT_EQ(Entries(*list),
            (std::vector<Entry>{
                {"한국.txt", "0000ABCD"}, {"日本語.txt", "1234ABCD"}, {"ﾃｽﾄ.txt", "FFFF0000"}}));
  EXPECT_FALSE(list->cp932);
  EXPECT_EQ(ShownName(list->entries[0], list->cp932), "한국.txt");
}

// The header decides the kind with letters in either case, but the CRC
// column is where the column word stands in exact case, and not on the
// second byte of a double-byte character ("イ" is 83 43, 43 being "C").
TEST(ColumnListReadingTest, HeaderAndColumnWord) {
  struct Case {
    const char* what;
    std::string header;
    std::optional<Algorithm> width;  // nothing: no list
    std::string crc;                 // of the entry "abc.txt    352441C2DEADBEEF ..."
  };
  const std::vector<Case> cases = {
      {"other case around the word", "NAME       CRC32     BYTES", Algorithm::Crc32, "352441C2"},
      {"16-bit header", "Name       CRC   Bytes", Algorithm::Crc16, "3524"},
      {"word in lower case only", "name       crc32     bytes", std::nullopt, ""},
      {"word on a second byte",
       "Name  \x83"
       "CRC32 CRC32  Bytes",
       Algorithm::Crc32, "2441C2DE"},
      {"one space after Name", "Name CRC32  Bytes", std::nullopt, ""},
      {"another text", "Hello", std::nullopt, ""},
      {"nothing", "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> list =
        ReadCrcList(c.header + "\r\n-\r\nabc.txt    352441C2DEADBEEF        3\r\n");
    ASSERT_EQ(list.has_value(), c.width.has_value()) << c.what;
    if (!list) continue;
    EXPECT_EQ(list->algorithm, *c.width) << c.what;
    ASSERT_EQ(list->entries.size(), 1u) << c.what;
    EXPECT_EQ(list->entries[0].crc_text, c.crc) << c.what;
  }
}

// A header and a dash line alone: a list without entries.
TEST(ColumnListReadingTest, OnlyTwoLines) {
  const std::optional<CrcList> list =
      ReadCrcList("Name  CRC32     Bytes\r\n----  --------  -----\r\n");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->entries.empty());
}

// The line "中止しました" marks a list as incomplete: after the total line,
// where a stopped report puts it, or in place of the closing lines, where
// older reports put it; in CP932 or UTF-8. It is never an entry, not even
// in a 16-bit list whose CRC column it would reach.
TEST(ColumnListReadingTest, IncompleteLists) {
  const std::vector<std::string> head = {"Name   CRC   Bytes", "-----  ----  -----",
                                         "a.txt  E8B7      1"};
  const std::string closing = std::string(18, '-') + "\r\nTotal  1 Files  1 Bytes\r\n";
  struct Case {
    const char* what;
    std::string tail;
    bool incomplete;
  };
  const std::vector<Case> cases = {
      {"whole", closing, false},
      {"marked after the total", closing + "中止しました\r\n", true},
      {"marked after the lines that follow the total",
       closing + "「/x/b」のCRCを算出できませんでした（I/O エラー (5)）\r\n中止しました\r\n", true},
      {"marked in place of the closing lines", "中止しました\r\n", true},
      {"marked at the end without a line break", "中止しました", true},
      {"a longer line that holds the mark", closing + "中止しました。\r\n", false},
  };
  for (const Case& c : cases) {
    const std::string utf8 = Text(head) + c.tail;
    for (const std::string& text : {utf8, *Utf8ToCp932(utf8)}) {
      const std::optional<CrcList> list = ReadCrcList(text);
      ASSERT_TRUE(list) << c.what;
      EXPECT_EQ(list->incomplete, c.incomplete) << c.what;
      EXPECT_EQ(Entries(*list), (std::vector<Entry>{{"a.txt", "E8B7"}})) << c.what;
    }
  }
}

}  // namespace
}  // namespace zk
