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

}  // namespace
}  // namespace zk
