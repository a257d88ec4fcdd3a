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

}  // namespace
}  // namespace zk
