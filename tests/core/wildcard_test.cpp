#include "core/wildcard.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr char kTag32[] = "*CRC32_[[0-F][0-F][0-F][0-F][0-F][0-F][0-F][0-F]]*";
constexpr char kTag16[] = "*CRC_[[0-F][0-F][0-F][0-F]]*";

TEST(MatchesMask, Rules) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"", "*", true},
      {"abc", "*", true},
      {"abc", "a*c", true},
      {"abc", "a*b", false},  // the pattern covers the whole text
      {"ABC", "abc", true},   // ASCII letters in either case
      {"Name  CRC32  Bytes x", "Name  *CRC32  *Bytes*", true},
      {"a]b", "a]b", true},   // "]" outside a set is ordinary
      {"x", "[a-z]", false},  // the byte is upper-cased before the test
      {"X", "[A-Z]", true},
      {"x", "[A-Z]", true},
      {"[", "[[0-F]", true},  // "[" inside a set is a member
      {"@", "[[0-F]", true},  // ranges go by code order
      {"G", "[[0-F]", false},
      {"é", "??", false},               // "?" is no wildcard here
      {"\xE3\x81\x82", "\xE3*", true},  // bytes of a multi-byte character
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

TEST(MatchesMask, CrcTagPatterns) {
  struct Case {
    const char* path;
    bool tag32;
    bool tag16;
  };
  const Case cases[] = {
      {"/d/movie [CRC32_0A1B2C3D].avi", true, false},
      {"/d/movie [crc32_0a1b2c3d].avi", true, false},
      {"/d/movie [CRC_6F91].avi", false, true},
      {"/d/movieCRC32_[1234567]", true, false},  // the first digit may be "["
      {"/d/movie [CRC32_0A1B2C3G].avi", false, false},
      {"/d/movie [CRC32_0A1B2C3].avi", false, false},
      {"/d/movie.avi", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesMask(c.path, kTag32), c.tag32) << c.path;
    EXPECT_EQ(MatchesMask(c.path, kTag16), c.tag16) << c.path;
  }
}

}  // namespace
}  // namespace zk
