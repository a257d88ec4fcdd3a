#include "crclist/columns.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

// Widths count CP932 widths; a text as wide as the width or wider comes
// back unchanged.
TEST(ColumnsTest, PadRightAndPadLeft) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string right;
    std::string left;
  };
  const Case cases[] = {
      {"abc", 6, "abc   ", "   abc"},
      {"abc", 3, "abc", "abc"},
      {"abcd", 3, "abcd", "abcd"},
      {"", 2, "  ", "  "},
      {"x", 0, "x", "x"},
      {"日本", 6, "日本  ", "  日本"},  // 2 columns a character
      {"日本", 4, "日本", "日本"},
      {"ﾃｽ", 4, "ﾃｽ  ", "  ﾃｽ"},  // half-width katakana: 1 column
      {"한", 3, "한 ", " 한"},    // lacking in CP932: 2 columns
      {std::string(300, 'n'), 302, std::string(300, 'n') + "  ", "  " + std::string(300, 'n')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.width), c.right) << c.text << " " << c.width;
    EXPECT_EQ(PadLeft(c.text, c.width), c.left) << c.text << " " << c.width;
  }
}

// Reading a line by columns: in UTF-8 a character takes its CP932 width
// (日 2, ﾃ 1, 한 2), in CP932 a column is a byte; a word is found only where
// a character starts ("\x83C" is the CP932 "イ").
TEST(ColumnsTest, ColumnsOfALine) {
  const Columns utf8(true);
  const std::string line = "日ﾃ한a";  // columns 0-1, 2, 3-4, 5
  struct Case {
    std::size_t column;
    std::size_t byte;
  };
  for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 3}, Case{3, 6}, Case{4, 9}, Case{5, 9},
                       Case{6, 10}, Case{7, Columns::kNone}})
    EXPECT_EQ(utf8.ByteAt(line, c.column), c.byte) << c.column;
  EXPECT_EQ(utf8.Width(line), 6u);

  const Columns cp932(false);
  EXPECT_EQ(cp932.ByteAt("abc", 3), 3u);
  EXPECT_EQ(cp932.ByteAt("abc", 4), Columns::kNone);
  EXPECT_EQ(cp932.Width("\x93\xFA"), 2u);
  EXPECT_EQ(cp932.Find("\x83"
                       "CRC32 CRC32",
                       "CRC32"),
            7u);
  EXPECT_EQ(utf8.Find("Name  CRC32", "CRC32"), 6u);
  EXPECT_EQ(cp932.Find("Name", "CRC32"), Columns::kNone);
}

}  // namespace
}  // namespace zk
