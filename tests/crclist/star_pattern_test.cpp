#include "crclist/star_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/wildcard.h"

namespace zk {
namespace {

// The patterns that CRC lists are read with, on lines they must take or
// refuse.
TEST(StarPatternTest, ListPatterns) {
  struct Case {
    const char* pattern;
    std::string line;
    bool matches;
  };
  const Case cases[] = {
      {"Name  *CRC32  *Bytes*", "Name       CRC32     Bytes", true},
      {"Name  *CRC32  *Bytes*", "NAME  crc32  bytes and more", true},
      {"Name  *CRC32  *Bytes*", "Name CRC32  Bytes", false},  // one space after Name
      {"Name  *CRC32  *Bytes*", "Name       CRC   Bytes", false},
      {"Name  *CRC32  *Bytes*", " Name  CRC32  Bytes", false},  // tied to the start
      {"Name  *CRC  *Bytes*", "Name       CRC   Bytes", true},
      {"Name  *CRC  *Bytes*", "Name       CRC32     Bytes", false},
      {"Name  *CRC  *Bytes*", "Name  CRC  ", false},
      {"*Total*Files*Bytes*", "Total  3 Files  100,012 Bytes", true},
      {"*Total*Files*Bytes*", "my total of files in bytes.txt  1234ABCD", true},
      {"*Total*Files*Bytes*", "Bytes Files Total", false},
      {"*Total*Files*Bytes*", "TotalFilesByte", false},
      {"*Total*Files*Bytes*", "", false},
      {"a*b", "ab", true},
      {"a*b", "a", false},  // the two ends must not overlap
      {"ab*ba", "aba", false},
      {"ab*ba", "abba", true},
      {"*", "", true},
      {"abc", "ABC", true},
      {"abc", "abcd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesStarPattern(c.line, c.pattern), c.matches) << c.pattern << " / " << c.line;
}

// The same answers as the general wildcard routine, over random texts and
// patterns from a small alphabet where near-misses are common.
TEST(StarPatternTest, AgreesWithTheWildcardRoutine) {
  std::mt19937 rng(42);
  const std::string alphabet = "aAbB *";
  const auto random_text = [&](bool stars) {
    std::string s(rng() % 9, ' ');
    for (char& c : s) c = alphabet[rng() % (stars ? alphabet.size() : alphabet.size() - 1)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = random_text(true);
    const std::string text = random_text(false);
    ASSERT_EQ(MatchesStarPattern(text, pattern), MatchesMask(text, pattern))
        << "pattern \"" << pattern << "\" text \"" << text << "\"";
  }
}

}  // namespace
}  // namespace zk
