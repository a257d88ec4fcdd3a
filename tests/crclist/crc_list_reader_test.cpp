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
#include "list_entries.h"
#include "worked_example.h"

namespace zk {
namespace {

using test::Entries;
using test::Entry;
using test::kExampleEntries32;
using test::Text;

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
    EXPECT_EQ(ReadCrcList(std::ref(source), [] { FAIL() << "read again"; }), std::nullopt)
        << c.what;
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
    const std::optional<CrcList> read = ReadCrcList(
        [&](char* buffer, std::size_t size) {
          const std::size_t n = std::min({size, piece, text.size() - at});
          text.copy(buffer, n, at);
          at += n;
          return n;
        },
        [&] { at = 0; });
    ASSERT_TRUE(read) << piece;
    EXPECT_EQ(Entries(*read), Entries(*whole)) << piece;
    EXPECT_EQ(ShownName(read->entries[0], read->cp932), "日本語.txt") << piece;
    EXPECT_TRUE(read->incomplete) << piece;
  }
}

// A text is read once where its lines show from the start what it is,
// and again from its start where a later line shows that another reading
// holds (a CP932 list whose first entries are ASCII): once for each
// reading that falls, no more. An SFV and a list of digest lines keep
// their entries from the start, so neither is read twice.
TEST(CrcListReaderTest, ReadAgainOnlyWhereALaterLineShowsTheReading) {
  const std::string head = "Name        CRC32     Bytes\r\n----------  --------  -----\r\n";
  const std::string japanese = *Utf8ToCp932("日本語.txt  1234ABCD      1\r\n");
  const std::string plain = "plain.txt   00000000      1\r\n";
  struct Case {
    const char* what;
    std::string text;
    int starts;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases = {
      {"a UTF-8 list", Text(test::kExampleList32), 1, kExampleEntries32},
      {"a CP932 list, beyond ASCII from its first entry",
       head + japanese + plain,
       1,
       {{*Utf8ToCp932("日本語.txt"), "1234ABCD"}, {"plain.txt", "00000000"}}},
      {"a CP932 list, beyond ASCII after an ASCII entry",
       head + plain + japanese,
       2,
       {{"plain.txt", "00000000"}, {*Utf8ToCp932("日本語.txt"), "1234ABCD"}}},
      {"an SFV with a comment first", "; by hand\na.txt 352441C2\n", 1, {{"a.txt", "352441C2"}}},
      {"an SFV with an entry first",
       "a.txt 352441C2\nb.txt 352441C2\n",
       1,
       {{"a.txt", "352441C2"}, {"b.txt", "352441C2"}}},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    int starts = 1;
    const std::optional<CrcList> read = ReadCrcList(
        [&](char* buffer, std::size_t size) {
          const std::size_t n = std::min(size, c.text.size() - at);
          c.text.copy(buffer, n, at);
          at += n;
          return n;
        },
        [&] {
          ++starts;
          at = 0;
        });
    ASSERT_TRUE(read) << c.what;
    EXPECT_EQ(Entries(*read), c.entries) << c.what;
    EXPECT_EQ(starts, c.starts) << c.what;
  }
}

// `utf8` in UTF-16 of the byte order, with its byte order mark in front,
// as a Windows editor saves "Unicode".
std::string Utf16(const std::string& utf8, bool little_endian) {
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    i += length;
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Lists as editors save them: a list in columns with a UTF-8 byte order
// mark, and lists saved as UTF-16 in either byte order, read as the same
// list; UTF-16 that is cut inside a character is no list.
TEST(CrcListReaderTest, ByteOrderMarksAndUtf16) {
  const std::string columns = Text(test::kExampleList32);
  const std::string japanese =
      Text({"Name        CRC32     Bytes", "----------  --------  -----",
            "日本語.txt  1234ABCD      1", "----------------------------"});
  const std::string sfv = "; a comment\nabc.txt 352441C2\nsub/日本語.txt 1234abcd\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::vector<Entry>> entries;  // nothing: no list
  };
  const std::vector<Case> cases = {
      {"columns, UTF-8 mark", "\xEF\xBB\xBF" + columns, kExampleEntries32},
      {"columns, UTF-16LE", Utf16(columns, true), kExampleEntries32},
      {"columns, UTF-16BE", Utf16(columns, false), kExampleEntries32},
      {"Japanese columns, UTF-16LE", Utf16(japanese, true),
       std::vector<Entry>{{"日本語.txt", "1234ABCD"}}},
      {"SFV, UTF-16LE", Utf16(sfv, true),
       std::vector<Entry>{{"abc.txt", "352441C2"}, {"sub/日本語.txt", "1234ABCD"}}},
      {"UTF-16 cut inside a character", Utf16(columns, true).substr(0, 101), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> list = ReadCrcList(c.bytes);
    ASSERT_EQ(list.has_value(), c.entries.has_value()) << c.what;
    if (!list) continue;
    EXPECT_EQ(Entries(*list), *c.entries) << c.what;
  }
}

// A UTF-16 list is converted a piece at a time: a character of two units
// (a surrogate pair) across the end of a piece is read whole.
TEST(CrcListReaderTest, Utf16InPieces) {
  std::vector<std::string> lines = {"Name      CRC32     Bytes", "--------  --------  -----"};
  for (int i = 0; i < 3000; ++i) {
    // 4-byte characters: 8 bytes of UTF-16 a name, one of them at every
    // offset of a piece in turn.
    const std::string name = std::string(i % 5, 'x') + "\xF0\x9F\x98\x80" + ".t";
    lines.push_back(name + std::string(10 - Cp932Width(name), ' ') + "1234ABCD      1");
  }
  const std::optional<CrcList> plain = ReadCrcList(Text(lines));
  ASSERT_TRUE(plain);
  const std::optional<CrcList> read = ReadCrcList(Utf16(Text(lines), true));
  ASSERT_TRUE(read);
  EXPECT_EQ(Entries(*read), Entries(*plain));
  EXPECT_EQ(read->entries.size(), 3000u);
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

// The lines people publish digests in are read whatever the file's name:
// GNU and BSD lines (they may mix), comments, CR LF and a byte order mark;
// a BSD line names its algorithm, a GNU line leaves it to the
// verification. A text of rhash's BSD CRC-32 lines, which an SFV reading
// would also take, is read as digest lines; an SFV stays an SFV.
TEST(CrcListReaderTest, DigestLines) {
  const std::string md5 = "900150983cd24fb0d6963f7d28e17f72";
  const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  struct Case {
    const char* what;
    std::string text;
    CrcList::Form form;
    std::vector<Entry> entries;
    std::vector<std::optional<Algorithm>> algorithms;
  };
  const std::vector<Case> cases = {
      {"GNU lines",
       md5 + "  a.txt\n" + md5 + " *b c.txt\n",
       CrcList::Form::DigestLines,
       {{"a.txt", md5}, {"b c.txt", md5}},
       {std::nullopt, std::nullopt}},
      {"BSD lines of two algorithms, a comment, CR LF, a mark",
       "\xEF\xBB\xBF# made by hand\r\nSHA256 (a.txt) = " + sha256 + "\r\nMD5 (a.txt) = " + md5 +
           "\r\n",
       CrcList::Form::DigestLines,
       {{"a.txt", sha256}, {"a.txt", md5}},
       {Algorithm::Sha256, Algorithm::Md5}},
      {"GNU and BSD mixed, an escaped name",
       "\\" + md5 + "  a\\nb\nMD5 (c) = " + md5 + "\n",
       CrcList::Form::DigestLines,
       {{"a\nb", md5}, {"c", md5}},
       {std::nullopt, Algorithm::Md5}},
      {"rhash's BSD CRC-32",
       "CRC32 (a.txt) = 352441c2\n",
       CrcList::Form::DigestLines,
       {{"a.txt", "352441c2"}},
       {Algorithm::Crc32}},
      {"an odd line after an entry is passed over",
       md5 + "  a.txt\n-----BEGIN PGP SIGNATURE-----\n",
       CrcList::Form::DigestLines,
       {{"a.txt", md5}},
       {std::nullopt}},
      {"an SFV",
       "; by hand\na.txt 352441C2\n",
       CrcList::Form::Sfv,
       {{"a.txt", "352441C2"}},
       {std::nullopt}},
      {"an SFV whose name starts with #",
       "#a.txt 352441C2\n",
       CrcList::Form::Sfv,
       {{"#a.txt", "352441C2"}},
       {std::nullopt}},
  };
  for (const Case& c : cases) {
    const std::optional<CrcList> read = ReadCrcList(c.text);
    ASSERT_TRUE(read) << c.what;
    EXPECT_EQ(read->form, c.form) << c.what;
    EXPECT_EQ(Entries(*read), c.entries) << c.what;
    std::vector<std::optional<Algorithm>> algorithms;
    for (const ListedFile& entry : read->entries) algorithms.push_back(entry.algorithm);
    EXPECT_EQ(algorithms, c.algorithms) << c.what;
  }
  // An odd line before the first entry: no list.
  EXPECT_FALSE(ReadCrcList("Hello\n" + md5 + "  a.txt\n"));
  EXPECT_FALSE(ReadCrcList("# only a comment\n"));
}

}  // namespace
}  // namespace zk
