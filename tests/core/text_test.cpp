#include "core/text.h"

#include <gtest/gtest.h>

#include "system/log_name.h"

namespace zk {
namespace {

TEST(Cp932Width, CountsBytesOfTheCodePage) {
  struct Case {
    const char* text;
    std::size_t width;
  };
  const Case cases[] = {
      {"", 0},
      {"abc.TXT", 7},
      {"かな", 4},  // hiragana: double-byte
      {"漢字", 4},  // kanji: double-byte
      {"ﾀﾞﾐｰ", 4},  // half-width katakana: one byte each
      {"ダミーﾌｧｲﾙ", 10},
      {"\xF0\x9F\x98\x80", 2},  // U+1F600, absent from CP932: counts 2
      {"é", 2},                 // U+00E9, absent from CP932
      {"a\xFF", 3},             // a stray byte counts as an unknown character
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932Width(c.text), c.width) << c.text;
}

TEST(Cp932, RoundTripsJapaneseAndRefusesWhatItLacks) {
  std::optional<std::string> encoded = Utf8ToCp932("表示.txt");
  ASSERT_TRUE(encoded);
  // 表 is 0x95 0x5C: its second byte is a backslash in ASCII.
  EXPECT_EQ(*encoded, std::string("\x95\x5C\x8E\xA6.txt"));
  EXPECT_EQ(Cp932ToUtf8(*encoded), "表示.txt");
  EXPECT_EQ(Utf8ToCp932("\xF0\x9F\x98\x80"), std::nullopt);
  EXPECT_EQ(Utf8ToCp932("bad\xFF"), std::nullopt);
  EXPECT_EQ(Cp932ToUtf8("\x81"), std::nullopt);  // a lead byte alone
}

TEST(RecordedName, Cp932WhenPossibleElseUtf8) {
  EXPECT_EQ(RecordedNameBytes("movie.avi"), "movie.avi");
  EXPECT_EQ(RecordedNameBytes("動画.avi"), std::string("\x93\xAE\x89\xE6.avi"));
  EXPECT_EQ(RecordedNameBytes("é.avi"), "é.avi");
  EXPECT_EQ(RecordedNameText(std::string("\x93\xAE\x89\xE6.avi")), "動画.avi");
  EXPECT_EQ(RecordedNameText("é.avi"), "é.avi");
}

// CP932 takes some characters one way only: such a name is recorded in
// UTF-8, where it keeps its characters, and is looked up under both
// spellings of each of them.
TEST(Cp932, OneWayCharacters) {
  struct Case {
    std::string text;
    bool exact;                          // a CP932 round trip gives it back
    std::vector<std::string> spellings;  // OtherCp932Spellings
  };
  const std::vector<Case> cases = {
      {"plain.txt", true, {}},
      {"表示.txt", true, {}},
      {"Chapter 1 \u2014 Intro.txt", false, {"Chapter 1 \u2015 Intro.txt"}},
      {"Chapter 1 \u2015 Intro.txt", true, {"Chapter 1 \u2014 Intro.txt"}},
      {"第1話\u301C第3話.txt", false, {"第1話\uFF5E第3話.txt"}},
      {"price\u00A5100.txt", false, {"price\\100.txt"}},
      {"a\\b.txt", true, {"a\u00A5b.txt"}},
      {"\u2212\u00A2 and \uFF0D\uFFE0",
       false,
       {"\uFF0D\uFFE0 and \uFF0D\uFFE0", "\u2212\u00A2 and \u2212\u00A2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp932Exactly(c.text).has_value(), c.exact) << c.text;
    EXPECT_EQ(RecordedNameBytes(c.text), c.exact ? *Utf8ToCp932(c.text) : c.text) << c.text;
    EXPECT_EQ(OtherCp932Spellings(c.text), c.spellings) << c.text;
  }
}

TEST(Utf8, Validity) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("ファイル"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE3\x81"));      // cut short
  EXPECT_FALSE(IsValidUtf8(std::string("\x93\xAE")));
}

TEST(NumberTexts, SizesAndHex) {
  EXPECT_EQ(SizeText(0), "0");
  EXPECT_EQ(SizeText(10), "10");
  EXPECT_EQ(SizeText(999), "999");
  EXPECT_EQ(SizeText(1000), "1,000");
  EXPECT_EQ(SizeText(65535), "65,535");
  EXPECT_EQ(SizeText(1234567), "1,234,567");
  EXPECT_EQ(SizeText(4294967295u), "4,294,967,295");
  EXPECT_EQ(HexText(0x6F91, 4), "6F91");
  EXPECT_EQ(HexText(0xab, 8), "000000AB");
  EXPECT_EQ(HexText(0xCBF43926u, 8), "CBF43926");
}

TEST(TextPos, OneBasedAndZeroWhenAbsent) {
  EXPECT_EQ(TextPos("[CRC32_", "a [CRC32_00000000].bin"), 3u);
  EXPECT_EQ(TextPos("[crc32_", "a [CRC32_00000000].bin"), 0u);
  EXPECT_EQ(TextPos("x", ""), 0u);
  EXPECT_EQ(TextPos("b", "abcb"), 2u);
}

// A name cannot break or forge a log line: every control character shows as
// \xHH; everything else, Japanese and backslashes too, stays as it is.
TEST(LogName, EscapesControlCharactersOnly) {
  EXPECT_EQ(LogName("movie.avi"), "movie.avi");
  EXPECT_EQ(LogName("a\r\n正常に修復できました"), "a\\x0D\\x0A正常に修復できました");
  EXPECT_EQ(LogName(std::string("t\tx\x7F\0", 5)), "t\\x09x\\x7F\\x00");
  EXPECT_EQ(LogName("表\\ ~"), "表\\ ~");
}

}  // namespace
}  // namespace zk
