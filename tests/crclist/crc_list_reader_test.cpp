#include "crclist/crc_list_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "worked_example.h"

namespace zk {
namespace {

// The entries of a list as name and CRC column.
struct Entry {
  std::string name;
  std::string crc;
  bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.name << ", " << e.crc << "}"; }

std::vector<Entry> Entries(const CrcList& list) {
  std::vector<Entry> out;
  for (const ListedFile& f : list.entries) out.push_back({f.name, f.crc_text});
  return out;
}

std::string Text(const std::vector<std::string>& lines) { return test::SavedText(lines); }

const std::vector<Entry> kExampleEntries32 = {
    {"abc.txt", "352441C2"}, {"check.txt", "CBF43926"}, {"zero.bin", "D411957D"}};

TEST(CrcListReaderTest, ReadsTheExamplesOfBothWidths) {
  const std::optional<CrcList> list32 = ReadCrcList(Text(test::kExampleList32));
  ASSERT_TRUE(list32);
  EXPECT_EQ(list32->width, CrcWidth::Crc32);
  EXPECT_EQ(Entries(*list32), kExampleEntries32);

  const std::optional<CrcList> list16 = ReadCrcList(Text(test::kExampleList16));
  ASSERT_TRUE(list16);
  EXPECT_EQ(list16->width, CrcWidth::Crc16);
  EXPECT_EQ(Entries(*list16),
            (std::vector<Entry>{{"abc.txt", "61DA"}, {"check.txt", "6F91"}, {"zero.bin", "10D5"}}));
}

// The entries end at the first empty line, at a dash line as long as line
// 2, at a line of the form *Total*Files*Bytes* in any case, or at the end
// of the file; whatever follows is not read. Lines end at LF or CR LF.
TEST(CrcListReaderTest, WhereTheEntriesEnd) {
  const std::string head = "Name       CRC32     Bytes\r\n---------  --------  -------\r\n";
  const std::string abc = "abc.txt    352441C2        3\r\n";
  const std::string check = "check.txt  CBF43926        9\r\n";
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
      {"total line in another case",
       head + abc + "tOTAL 9 fILES 9 bYTES\r\n" + check,
       {{"abc.txt", "352441C2"}}},
      {"a listed file named like a total line",
       head + abc + "Total Files Bytes  01234567        3\r\n" + check,
       {{"abc.txt", "352441C2"}}},
      {"end of the file without a line break",
       head + abc + "check.txt  CBF43926        9",
       {{"abc.txt", "352441C2"}, {"check.txt", "CBF43926"}}},
      {"bare LF",
       "Name       CRC32     Bytes\n---------  --------  -------\nabc.txt    352441C2  3\n",
       {{"abc.txt", "352441C2"}}},
      // A dash line of another length is no closing line: it is read as an
      // entry, and the total line ends the entries.
      {"dash line of another length",
       head + abc + std::string(29, '-') + "\r\nTotal  1 Files  3 Bytes\r\n" + check,
       {{"abc.txt", "352441C2"}, {std::string(11, '-'), "--------"}}},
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
TEST(CrcListReaderTest, NamesAndCrcTexts) {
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

// A line that ends before the end of the CRC column is no entry: the list
// of a stopped report ends with "中止しました", in CP932 or UTF-8.
TEST(CrcListReaderTest, ShortLinesGiveNoEntry) {
  const std::vector<std::string> lines = {
      "Name       CRC32     Bytes",   "---------  --------  -------",
      "abc.txt    352441C2        3", "中止しました",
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
TEST(CrcListReaderTest, Cp932ListWithJapaneseNames) {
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
  EXPECT_EQ(list->entries[0].decoded_name, "日本語.txt");
  EXPECT_EQ(list->entries[0].shown_name, "日本語.txt");
  EXPECT_EQ(list->entries[0].crc_text, "0000ABCD");
  // ﾃｽﾄ is C3 BD C4 in CP932, and C3 BD happens to be UTF-8 ("½"): a name
  // of a CP932 list is decoded as CP932 all the same.
  EXPECT_EQ(list->entries[1].shown_name, "ﾃｽﾄ.txt");
  EXPECT_EQ(list->entries[1].crc_text, "1234ABCD");
  EXPECT_EQ(list->entries[2].name, "plain.txt");
  EXPECT_EQ(list->entries[2].decoded_name, "");
}

// A list saved in UTF-8 (its log held a character that CP932 lacks) counts
// its columns in CP932 widths all the same.
TEST(CrcListReaderTest, Utf8ListCountsCp932Widths) {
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
  EXPECT_EQ(list->entries[0].decoded_name, "");
  EXPECT_EQ(list->entries[0].shown_name, "한국.txt");
}

// The header decides the kind with letters in either case, but the CRC
// column is where the column word stands in exact case, and not on the
// second byte of a double-byte character ("イ" is 83 43, 43 being "C").
TEST(CrcListReaderTest, HeaderAndColumnWord) {
  struct Case {
    const char* what;
    std::string header;
    std::optional<CrcWidth> width;  // nothing: no list
    std::string crc;                // of the entry "abc.txt    352441C2 ..."
  };
  const std::vector<Case> cases = {
      {"other case around the word", "NAME       CRC32     BYTES", CrcWidth::Crc32, "352441C2"},
      {"16-bit header", "Name       CRC   Bytes", CrcWidth::Crc16, "3524"},
      {"word in lower case only", "name       crc32     bytes", std::nullopt, ""},
      {"word on a second byte",
       "Name  \x83"
       "CRC32 CRC32  Bytes",
       CrcWidth::Crc32, "2441C2  "},
      {"one space after Name", "Name CRC32  Bytes", std::nullopt, ""},
      {"another text", "Hello", std::nullopt, ""},
      {"nothing", "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> list =
        ReadCrcList(c.header + "\r\n-\r\nabc.txt    352441C2        3\r\n");
    ASSERT_EQ(list.has_value(), c.width.has_value()) << c.what;
    if (!list) continue;
    EXPECT_EQ(list->width, *c.width) << c.what;
    ASSERT_EQ(list->entries.size(), 1u) << c.what;
    EXPECT_EQ(list->entries[0].crc_text, c.crc) << c.what;
  }
}

// A header and a dash line alone: a list without entries.
TEST(CrcListReaderTest, OnlyTwoLines) {
  const std::optional<CrcList> list =
      ReadCrcList("Name  CRC32     Bytes\r\n----  --------  -----\r\n");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->entries.empty());
}

// The first look at a large file: only a whole first line that is no
// header rules it out.
TEST(CrcListReaderTest, MayBeCrcList) {
  EXPECT_TRUE(MayBeCrcList("Name  CRC32  Bytes\r\n----"));
  EXPECT_TRUE(MayBeCrcList("Name  CRC  Bytes\n"));
  EXPECT_TRUE(MayBeCrcList(std::string(100, 'x')));  // the first line goes on
  EXPECT_FALSE(MayBeCrcList("\x1A\x45\xDF\xA3\n\x00\x01"));
  EXPECT_FALSE(MayBeCrcList("\n"));
}

}  // namespace
}  // namespace zk
