#include "crctag/name_tag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zk {
namespace {

TEST(NameTagTest, TagTextsAreZeroPaddedUpperCase) {
  EXPECT_EQ(CrcTagText(0xCBF43926, CrcWidth::Crc32), " [CRC32_CBF43926]");
  EXPECT_EQ(CrcTagText(0x00000A0B, CrcWidth::Crc32), " [CRC32_00000A0B]");
  EXPECT_EQ(CrcTagText(0x0000006F, CrcWidth::Crc16), " [CRC_006F]");
  EXPECT_EQ(CrcTagText(0xFFFF, CrcWidth::Crc16), " [CRC_FFFF]");
}

TEST(NameTagTest, BareTagTextIsTheCrc32InBrackets) {
  EXPECT_EQ(BareCrcTagText(0xCBF43926), " [CBF43926]");
  EXPECT_EQ(BareCrcTagText(0x00000A0B), " [00000A0B]");
}

// The tag goes before the extension of the name: from its last "." on,
// unless that dot is the name's only one and its first character, which
// hides the file: the tag then goes at the end and the file stays hidden.
TEST(NameTagTest, TagGoesBeforeTheLastDot) {
  const std::string tag = " [T]";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"movie.avi", "movie [T].avi"},
      {"archive.tar.gz", "archive.tar [T].gz"},
      {"README", "README [T]"},
      {".hidden", ".hidden [T]"},
      {".bashrc.bak", ".bashrc [T].bak"},
      {"..hidden", ". [T].hidden"},
      {"ends.", "ends [T]."},
      {"動画 ファイル.mp4", "動画 ファイル [T].mp4"},
  };
  for (const auto& [name, tagged] : cases) EXPECT_EQ(TaggedName(name, tag), tagged) << name;
}

// Which names carry a tag, by the patterns: the letters in either case, the
// "[" optional, digits anything from "0" to "F" once upper-cased.
TEST(NameTagTest, PatternsDecideWhichNamesCarryATag) {
  struct Case {
    const char* name;
    bool crc32;
    bool crc16;
  };
  const Case cases[] = {
      {"x [CRC32_DEADBEEF].avi", true, false},
      {"x [CRC_BEEF].avi", false, true},
      {"x [CRC_BEEF] [CRC32_DEADBEEF]", true, true},
      {"x crc32_deadbeef].avi", true, false},
      {"x [Crc_beef]", false, true},
      {"x [CRC32_DE:D;<?@]", true, false},
      {"x [CRC32_[EADBEEF]", true, false},
      {"x [CRC32_DEADBEEG]", false, false},
      {"x [CRC32_DEADBEE]", false, false},
      {"x [CRC32_DEADBEEF", false, false},
      {"x [CRC_12345678]", false, false},
      {"x [CRC32 DEADBEEF]", false, false},
      {"CRC32_DEADBEEF]", true, false},
      {"plain.txt", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarriesCrcTag(c.name, CrcWidth::Crc32), c.crc32) << c.name;
    EXPECT_EQ(CarriesCrcTag(c.name, CrcWidth::Crc16), c.crc16) << c.name;
  }
}

// The text that names the tag in a line: the whole exact tag that the
// digits are read from, or else where the pattern first matches, with its
// "[" when one stands before it.
TEST(NameTagTest, CheckReadsTheDigitsBehindTheFirstWholeExactMarker) {
  struct Case {
    const char* name;
    std::optional<CrcWidth> width;
    std::optional<std::string> digits;
    const char* text;
  };
  const Case cases[] = {
      {"m [CRC32_CBF43926].avi", CrcWidth::Crc32, "CBF43926", "[CRC32_CBF43926]"},
      {"m [CRC_6F91]", CrcWidth::Crc16, "6F91", "[CRC_6F91]"},
      // Read as written.
      {"m [CRC32_cbf43926].avi", CrcWidth::Crc32, "cbf43926", "[CRC32_cbf43926]"},
      {"m [CRC_0000] [CRC32_CBF43926]", CrcWidth::Crc32, "CBF43926", "[CRC32_CBF43926]"},
      // The first marker starts no tag: the next one is the tag.
      {"m[CRC32_AB [CRC32_CBF43926].txt", CrcWidth::Crc32, "CBF43926", "[CRC32_CBF43926]"},
      // The pattern matches earlier than the exact tag: the tag is named.
      {"m crc32_00000000] [CRC32_CBF43926]", CrcWidth::Crc32, "CBF43926", "[CRC32_CBF43926]"},
      // The pattern finds a tag, but no exact marker stands before it.
      {"m crc32_CBF43926].avi", CrcWidth::Crc32, std::nullopt, "crc32_CBF43926]"},
      {"m [crc_6F91]", CrcWidth::Crc16, std::nullopt, "[crc_6F91]"},
      {"CRC_6F9?]", CrcWidth::Crc16, std::nullopt, "CRC_6F9?]"},
      {"m.avi", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<NameTag> tag = FindNameTag(c.name);
    ASSERT_EQ(tag.has_value(), c.width.has_value()) << c.name;
    if (!tag) continue;
    EXPECT_EQ(tag->width, *c.width) << c.name;
    EXPECT_EQ(tag->digits, c.digits) << c.name;
    EXPECT_EQ(tag->text, c.text) << c.name;
  }
}

// The bare tag "[XXXXXXXX]": the last group of exactly 8 hexadecimal
// digits in brackets before the extension, read only when the name carries
// no original tag (by the patterns, readable or not).
TEST(NameTagTest, CheckReadsTheLastBareTagWhenThereIsNoOriginalTag) {
  struct Case {
    const char* name;
    std::optional<CrcWidth> width;
    std::optional<std::string> digits;
    TagForm form;
  };
  const Case cases[] = {
      {"Show - 01 [1A2B3C4D].mkv", CrcWidth::Crc32, "1A2B3C4D", TagForm::Bare},
      {"lower [cbf43926].txt", CrcWidth::Crc32, "cbf43926", TagForm::Bare},
      {"[CBF43926].txt", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"under_[CBF43926].txt", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"v [CBF43926] (v2).txt", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"two [12345678] [CBF43926].txt", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"res [CBF43926] [1080p].mkv", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"nested [[CBF43926]].txt", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"multi [CBF43926].tar.gz", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {".dotfile [5020B379]", CrcWidth::Crc32, "5020B379", TagForm::Bare},
      {" [CBF43926].dotfile", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"[CBF43926]", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      {"日本語 [CBF43926].txt", CrcWidth::Crc32, "CBF43926", TagForm::Bare},
      // An original tag wins, also one that cannot be read.
      {"o [CRC_6F91] [CBF43926].txt", CrcWidth::Crc16, "6F91", TagForm::Original},
      {"o crc32_CBF43926] [CBF43926].txt", CrcWidth::Crc32, std::nullopt, TagForm::Original},
      // No bare tag: in the extension, 7 or 9 digits, no hexadecimal digit,
      // other brackets, no closing bracket.
      {"ext.[CBF43926]", std::nullopt, std::nullopt, TagForm::Bare},
      {"seven [CBF4392].txt", std::nullopt, std::nullopt, TagForm::Bare},
      {"nine [CBF439261].txt", std::nullopt, std::nullopt, TagForm::Bare},
      {"g [CBF4392G].txt", std::nullopt, std::nullopt, TagForm::Bare},
      {"round (CBF43926).txt", std::nullopt, std::nullopt, TagForm::Bare},
      {"open [CBF43926.txt", std::nullopt, std::nullopt, TagForm::Bare},
  };
  for (const Case& c : cases) {
    const std::optional<NameTag> tag = FindNameTag(c.name);
    ASSERT_EQ(tag.has_value(), c.width.has_value()) << c.name;
    EXPECT_EQ(CarriesAnyTag(c.name), c.width.has_value()) << c.name;
    if (!tag) continue;
    EXPECT_EQ(tag->width, *c.width) << c.name;
    EXPECT_EQ(tag->digits, c.digits) << c.name;
    EXPECT_EQ(tag->form, c.form) << c.name;
    if (c.form == TagForm::Bare) {
      EXPECT_EQ(tag->text, "[" + *c.digits + "]") << c.name;
    }
  }
}

// The original form compares its digits as written (lower case never
// checks out); the bare form takes them as a number, in either case.
TEST(NameTagTest, TagMatchesByTheRuleOfItsForm) {
  struct Case {
    NameTag tag;
    std::uint32_t crc;
    bool matches;
  };
  const Case cases[] = {
      {{CrcWidth::Crc32, "CBF43926", TagForm::Original, "[CRC32_CBF43926]"}, 0xCBF43926, true},
      {{CrcWidth::Crc32, "cbf43926", TagForm::Original, "[CRC32_cbf43926]"}, 0xCBF43926, false},
      {{CrcWidth::Crc32, std::nullopt, TagForm::Original, "crc32_CBF43926]"}, 0xCBF43926, false},
      {{CrcWidth::Crc16, "6F91", TagForm::Original, "[CRC_6F91]"}, 0x6F91, true},
      {{CrcWidth::Crc16, "6F91", TagForm::Original, "[CRC_6F91]"}, 0x6F92, false},
      {{CrcWidth::Crc32, "CBF43926", TagForm::Bare, "[CBF43926]"}, 0xCBF43926, true},
      {{CrcWidth::Crc32, "cbF43926", TagForm::Bare, "[cbF43926]"}, 0xCBF43926, true},
      {{CrcWidth::Crc32, "00000A0B", TagForm::Bare, "[00000A0B]"}, 0xA0B, true},
      {{CrcWidth::Crc32, "CBF43927", TagForm::Bare, "[CBF43927]"}, 0xCBF43926, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TagMatches(c.tag, c.crc), c.matches) << c.tag.digits.value_or("none");
}

TEST(NameTagTest, RemovalTakesOutWholeExactTagsAndOneSpace) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"movie [CRC32_DEADBEEF].avi", "movie.avi"},
      {"movie[CRC32_DEADBEEF].avi", "movie.avi"},
      {"movie  [CRC_BEEF].avi", "movie .avi"},
      {"a [CRC_BEEF] b [CRC32_DEADBEEF].txt", "a b.txt"},
      {"lower [CRC32_deadbeef]", "lower"},
      {"m[CRC32_AB [CRC32_DEADBEEF].txt", "m[CRC32_AB.txt"},
      {"m crc32_DEADBEEF].avi", "m crc32_DEADBEEF].avi"},  // cannot be read: stays
      {" [CRC32_DEADBEEF].hidden", ".hidden"},
      {".hidden [CRC32_DEADBEEF]", ".hidden"},
      {"[CRC32_DEADBEEF]", ""},
      {"plain.txt", "plain.txt"},
      // Bare tags: the one FindNameTag reads, only without an original tag.
      {"Show - 01 [1A2B3C4D].mkv", "Show - 01.mkv"},
      {"two [12345678] [CBF43926].txt", "two [12345678].txt"},
      {"v [CBF43926] (v2).txt", "v (v2).txt"},
      {"under_[CBF43926].txt", "under_.txt"},
      {".dotfile [5020B379]", ".dotfile"},
      {" [CBF43926].dotfile", ".dotfile"},
      {"o [CRC_6F91] [CBF43926].txt", "o [CBF43926].txt"},
      {"ext.[CBF43926]", "ext.[CBF43926]"},
  };
  for (const auto& [name, untagged] : cases) EXPECT_EQ(UntaggedName(name), untagged) << name;
}

// Tagging a name that carries no tag, in either form, then reading and
// removing the tag, gives back the digits and the name, whatever the name
// holds around it.
TEST(NameTagTest, TagRoundTripsOnNamesWithoutTags) {
  const char* names[] = {"README",
                         "a.b.c",
                         ".hidden",
                         "ends.",
                         "x[CRC32_ABC",
                         "[CRC_12",
                         "CRC_",
                         "x CRC32_",
                         "space .txt",
                         "日本語の名前.txt",
                         "[CRC32_DEADBEE].txt",
                         "a]b[c.d",
                         "...",
                         ".bashrc",
                         "seven [1234567].txt",
                         "in.[12345678]",
                         "(CBF43926).txt",
                         "x [1234567"};
  struct Form {
    CrcWidth width;
    TagForm form;
  };
  for (const char* name : names) {
    ASSERT_FALSE(FindNameTag(name)) << name;
    for (const Form f :
         {Form{CrcWidth::Crc32, TagForm::Original}, Form{CrcWidth::Crc16, TagForm::Original},
          Form{CrcWidth::Crc32, TagForm::Bare}}) {
      for (std::uint32_t crc : {0u, 0xCBF43926u, 0xFFFFFFFFu}) {
        const std::string tagged = TaggedName(
            name, f.form == TagForm::Bare ? BareCrcTagText(crc) : CrcTagText(crc, f.width));
        const std::optional<NameTag> tag = FindNameTag(tagged);
        ASSERT_TRUE(tag) << tagged;
        EXPECT_EQ(tag->width, f.width) << tagged;
        EXPECT_EQ(tag->form, f.form) << tagged;
        EXPECT_EQ(tag->digits, CrcTagDigits(crc, f.width)) << tagged;
        EXPECT_TRUE(TagMatches(*tag, crc)) << tagged;
        EXPECT_EQ(UntaggedName(tagged), name) << tagged;
      }
    }
  }
}

}  // namespace
}  // namespace zk
