#include "crclist/crc_list_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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

// A line among the entries that ends before the end of the CRC column is
// no entry, in CP932 or UTF-8 (the line "中止しました" ends the entries: see
// IncompleteLists).
TEST(CrcListReaderTest, ShortLinesGiveNoEntry) {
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

// A source that gives `head`, then `filler` without end, as a file of any
// size would, counting what it gave.
class EndlessSource {
 public:
  EndlessSource(std::string head, char filler) : head_(std::move(head)), filler_(filler) {}
  std::size_t operator()(char* buffer, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i, ++given_)
      buffer[i] = given_ < head_.size() ? head_[given_] : filler_;
    return size;
  }
  std::size_t given() const { return given_; }

 private:
  std::string head_;
  char filler_;
  std::size_t given_ = 0;
};

// A text that is no list is read only until a line shows it, and no line
// is held longer than the limit: a file of gigabytes costs what its first
// lines cost.
TEST(CrcListReaderTest, WhatIsNoListIsReadOnlyUntilALineShowsIt) {
  const std::string head = "Name  CRC32  Bytes\r\n----\r\n";
  struct Case {
    const char* what;
    std::string text;
    char filler;
  };
  const std::vector<Case> cases = {
      {"zero bytes from the start", "", '\0'},
      {"a first line that goes on", std::string(100, 'x'), 'x'},
      {"a first line of another file", "\x1A\x45\xDF\xA3\n\x00\x01", '\0'},
      {"an empty first line", "\n", 'x'},
      {"a header, then a line that goes on", head, 'x'},
      {"a header, then a line no list holds", head + "short\r\n", 'x'},
      {"a header, then an entry that goes on", head + "abc.txt    352441C2    ", ' '},
  };
  for (const Case& c : cases) {
    EndlessSource source(c.text, c.filler);
    EXPECT_EQ(ReadCrcList(std::ref(source)), std::nullopt) << c.what;
    EXPECT_LE(source.given(), c.text.size() + kMaxListLine + 1) << c.what;
  }
}

// Any line longer than the limit makes the text no list, wherever it
// stands; a line as long as the limit is read.
TEST(CrcListReaderTest, LineLimit) {
  const std::string list = Text(test::kExampleList32);
  std::size_t limit = 0;  // the longest line, its CR counted
  for (const std::string& line : test::kExampleList32) limit = std::max(limit, line.size() + 1);
  struct Case {
    const char* what;
    std::string text;
    std::size_t max_line;
    bool read;
  };
  const std::vector<Case> cases = {
      {"every line within the limit", list, kMaxListLine, true},
      {"the longest line as long as the limit", list, limit, true},
      {"the longest line one byte longer", list, limit - 1, false},
      {"a long line after the total", list + std::string(limit, 'x') + "\r\n", limit, false},
      {"a long last line without a line break", list + std::string(limit + 1, 'x'), limit, false},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> read = ReadCrcList(c.text, c.max_line);
    EXPECT_EQ(read.has_value(), c.read) << c.what;
    if (read) {
      EXPECT_EQ(Entries(*read), kExampleEntries32) << c.what;
    }
  }
}

// Read in pieces of any size, a list reads as it does whole.
TEST(CrcListReaderTest, PiecesOfAnySize) {
  const std::string text =
      *Utf8ToCp932(Text({"Name        CRC32     Bytes", "----------  --------  -----",
                         "日本語.txt  1234ABCD      1", "中止しました"}));
  const std::optional<CrcList> whole = ReadCrcList(text);
  ASSERT_TRUE(whole);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    std::size_t at = 0;
    const std::optional<CrcList> read = ReadCrcList([&](char* buffer, std::size_t size) {
      const std::size_t n = std::min({size, piece, text.size() - at});
      text.copy(buffer, n, at);
      at += n;
      return n;
    });
    ASSERT_TRUE(read) << piece;
    EXPECT_EQ(Entries(*read), Entries(*whole)) << piece;
    EXPECT_EQ(read->entries[0].decoded_name, "日本語.txt") << piece;
    EXPECT_TRUE(read->incomplete) << piece;
  }
}

// The line "中止しました" marks a list as incomplete: after the total line,
// where a stopped report puts it, or in place of the closing lines, where
// older reports put it; in CP932 or UTF-8. It is never an entry, not even
// in a 16-bit list whose CRC column it would reach.
TEST(CrcListReaderTest, IncompleteLists) {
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

// A run stopped in English ends its list with "Stopped.", one in Japanese
// (or in the C locale) with "中止しました": either marks the list as
// incomplete whatever the language of the run that reads it, so that a list
// verifies the same on every machine. SFV's comment is English in both.
TEST(CrcListReaderTest, StopLinesOfBothLanguagesInEveryLanguage) {
  const std::vector<std::string> head = {"Name   CRC32     Bytes", "-----  --------  -----",
                                         "a.txt  352441C2      3"};
  const std::string closing = std::string(22, '-') + "\r\nTotal  1 Files  3 Bytes\r\n";
  const std::string sfv = "a.txt 352441C2\r\n";
  struct Case {
    const char* what;
    std::string text;
    bool incomplete;
  };
  const std::vector<Case> cases = {
      {"Japanese after the total", Text(head) + closing + "中止しました\r\n", true},
      {"English after the total", Text(head) + closing + "Stopped.\r\n", true},
      {"Japanese in place of the closing lines", Text(head) + "中止しました\r\n", true},
      {"English in place of the closing lines", Text(head) + "Stopped.\r\n", true},
      {"English after a line that follows the total",
       Text(head) + closing + "Could not compute the CRC of \"/x/b\" (I/O error (5))\r\nStopped.",
       true},
      {"English without its full stop", Text(head) + closing + "Stopped\r\n", false},
      {"English in another case", Text(head) + closing + "STOPPED.\r\n", false},
      {"SFV's comment", sfv + "; Stopped before the end: this list is incomplete\r\n", true},
      {"SFV with the stop line of a list in columns", sfv + "; Stopped.\r\n", false},
  };
  const char* const saved = std::getenv("LC_ALL");
  const std::string restore = saved ? saved : "";
  for (const char* language : {"C.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"}) {
    setenv("LC_ALL", language, 1);
    for (const Case& c : cases) {
      const std::optional<CrcList> list = ReadCrcList(c.text);
      ASSERT_TRUE(list) << c.what << " in " << language;
      EXPECT_EQ(list->incomplete, c.incomplete) << c.what << " in " << language;
      EXPECT_EQ(Entries(*list), (std::vector<Entry>{{"a.txt", "352441C2"}}))
          << c.what << " in " << language;
    }
  }
  setenv("LC_ALL", restore.c_str(), 1);
}

// A text whose first line is no header of the report is read as SFV, by
// its content whatever its name: comments and blank lines between entries,
// names with spaces, LF or CR LF, digits in either case (given out in upper
// case, so that they compare with the computed text), a UTF-8 mark before
// the first line. Always CRC-32.
TEST(CrcListReaderTest, SfvFiles) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases = {
      {"as cksfv and RHash write it",
       "; Generated by cksfv v1.3.15 on 2026-12-16 at 17:19.03\n"
       ";\n"
       ";            3  17:19.03 2026-12-16 a.txt\n"
       "a.txt 352441C2\n"
       "sub/b c.txt CBF43926\n",
       {{"a.txt", "352441C2"}, {"sub/b c.txt", "CBF43926"}}},
      {"CR LF, lower case, blank lines and a comment between",
       "a.txt 352441c2\r\n\r\n; note\r\nsub\\b.txt cbf43926\r\n",
       {{"a.txt", "352441C2"}, {"sub\\b.txt", "CBF43926"}}},
      {"a UTF-8 mark, no line end at the end",
       "\xEF\xBB\xBF"
       "a.txt 352441C2",
       {{"a.txt", "352441C2"}}},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> list = ReadCrcList(c.text);
    ASSERT_TRUE(list) << c.what;
    EXPECT_EQ(list->form, CrcList::Form::Sfv) << c.what;
    EXPECT_EQ(list->width, CrcWidth::Crc32) << c.what;
    EXPECT_EQ(Entries(*list), c.entries) << c.what;
    EXPECT_FALSE(list->incomplete) << c.what;
  }
  const std::optional<CrcList> columns = ReadCrcList(Text(test::kExampleList32));
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->form, CrcList::Form::Columns);
}

// An SFV whose text is not all UTF-8 is CP932, its names decoded as those
// of a CP932 list are; the mark that a stopped report left makes it
// incomplete.
TEST(CrcListReaderTest, Cp932AndIncompleteSfv) {
  const std::string text = *Utf8ToCp932(
      "; Generated by ZKZK v1.2.0 on 2026-12-16 at 17:19.03\r\n"
      "日本語\\ソフト.txt 0000ABCD\r\n"
      "; Stopped before the end: this list is incomplete\r\n");
  const std::optional<CrcList> list = ReadCrcList(text);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->cp932);
  EXPECT_TRUE(list->incomplete);
  ASSERT_EQ(list->entries.size(), 1u);
  EXPECT_EQ(list->entries[0].name, *Utf8ToCp932("日本語\\ソフト.txt"));
  EXPECT_EQ(list->entries[0].decoded_name, "日本語\\ソフト.txt");
  EXPECT_EQ(list->entries[0].crc_text, "0000ABCD");
}

// A text with any line that is neither a comment, nor blank, nor an entry
// is no SFV, and nor is one without an entry.
TEST(CrcListReaderTest, TextsThatAreNoSfv) {
  const std::vector<std::string> texts = {
      "a.txt 352441C2\nthe end\n",
      "; only a comment\n\n",
      "a.txt 352441C\n",
      "a.txt\t352441C2\n",
  };
  for (const std::string& text : texts) EXPECT_EQ(ReadCrcList(text), std::nullopt) << text;
}

// "\" between folders, as lists made on Windows have them, reads as "/";
// in CP932 the second byte of a double-byte character is left alone ("ソ"
// is 83 5C, "表" 95 5C).
TEST(CrcListReaderTest, SlashSeparated) {
  struct Case {
    std::string name;
    bool cp932;
    std::string separated;
  };
  const std::vector<Case> cases = {
      {"sub\\a.txt", false, "sub/a.txt"},
      {"\\a\\\\b", false, "/a//b"},
      {"no separator", false, "no separator"},
      {*Utf8ToCp932("ソフト\\表.txt"), true, *Utf8ToCp932("ソフト") + "/" + *Utf8ToCp932("表.txt")},
      {"ソフト\\表.txt", false, "ソフト/表.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(SlashSeparated(c.name, c.cp932), c.separated) << c.name;
}

}  // namespace
}  // namespace zk
