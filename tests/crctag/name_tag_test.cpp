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

// The tag goes before the extension of the name: from its last "." on.
TEST(NameTagTest, TagGoesBeforeTheLastDot) {
  const std::string tag = " [T]";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"movie.avi", "movie [T].avi"}, {"archive.tar.gz", "archive.tar [T].gz"},
      {"README", "README [T]"},       {".hidden", " [T].hidden"},
      {"ends.", "ends [T]."},         {"動画 ファイル.mp4", "動画 ファイル [T].mp4"},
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

TEST(NameTagTest, CheckReadsTheDigitsBehindTheFirstWholeExactMarker) {
  struct Case {
    const char* name;
    std::optional<CrcWidth> width;
    std::optional<std::string> digits;
  };
  const Case cases[] = {
      {"m [CRC32_CBF43926].avi", CrcWidth::Crc32, "CBF43926"},
      {"m [CRC_6F91]", CrcWidth::Crc16, "6F91"},
      {"m [CRC32_cbf43926].avi", CrcWidth::Crc32, "cbf43926"},  // read as written
      {"m [CRC_0000] [CRC32_CBF43926]", CrcWidth::Crc32, "CBF43926"},
      // The first marker starts no tag: the next one is the tag.
      {"m[CRC32_AB [CRC32_CBF43926].txt", CrcWidth::Crc32, "CBF43926"},
      // The pattern finds a tag, but no exact marker stands before it.
      {"m crc32_CBF43926].avi", CrcWidth::Crc32, std::nullopt},
      {"m [crc_6F91]", CrcWidth::Crc16, std::nullopt},
      {"m.avi", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<NameTag> tag = FindNameTag(c.name);
    ASSERT_EQ(tag.has_value(), c.width.has_value()) << c.name;
    if (!tag) continue;
    EXPECT_EQ(tag->width, *c.width) << c.name;
    EXPECT_EQ(tag->digits, c.digits) << c.name;
  }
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
      {"[CRC32_DEADBEEF]", ""},
      {"plain.txt", "plain.txt"},
  };
  for (const auto& [name, untagged] : cases) EXPECT_EQ(UntaggedName(name), untagged) << name;
}

// Tagging a name that carries no tag, then reading and removing the tag,
// gives back the digits and the name, whatever the name holds around it.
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
                         "..."};
  for (const char* name : names) {
    ASSERT_FALSE(FindNameTag(name)) << name;
    for (CrcWidth width : {CrcWidth::Crc32, CrcWidth::Crc16}) {
      for (std::uint32_t crc : {0u, 0xCBF43926u, 0xFFFFFFFFu}) {
        const std::string tagged = TaggedName(name, CrcTagText(crc, width));
        const std::optional<NameTag> tag = FindNameTag(tagged);
        ASSERT_TRUE(tag) << tagged;
        EXPECT_EQ(tag->width, width) << tagged;
        EXPECT_EQ(tag->digits, CrcTagDigits(crc, width)) << tagged;
        EXPECT_EQ(UntaggedName(tagged), name) << tagged;
      }
    }
  }
}

}  // namespace
}  // namespace zk
