#include "core/wildcard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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
      {"abcd", "abc", false},
      {"ab", "a*b", true},  // "*" takes nothing between the ends
      {"a", "a*b", false},  // the two ends must not overlap
      {"aba", "ab*ba", false},
      {"abba", "ab*ba", true},
      {"ABC", "abc", true},  // ASCII letters in either case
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

// The patterns that CRC lists are read with, on lines they must take or
// refuse: the headers of both widths, and the total line that ends the
// entries.
TEST(MatchesMask, CrcListPatterns) {
  struct Case {
    const char* pattern;
    const char* line;
    bool match;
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
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.line, c.pattern), c.match) << c.pattern << " / " << c.line;
}

// The rules written as plainly as possible: every way to split the text at
// every "*". Exponential, so only for short texts.
bool Reference(const std::string& text, std::size_t t, const std::string& pattern, std::size_t p) {
  if (p == pattern.size()) return t == text.size();
  if (pattern[p] == '*') {
    for (std::size_t k = t; k <= text.size(); ++k)
      if (Reference(text, k, pattern, p + 1)) return true;
    return false;
  }
  if (t == text.size()) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  if (pattern[p] == '[') {
    std::size_t q = p + 1;
    bool member = false;
    while (q < pattern.size() && pattern[q] != ']') {
      if (q + 2 < pattern.size() && pattern[q + 1] == '-' && pattern[q + 2] != ']') {
        member |= upper(text[t]) >= pattern[q] && upper(text[t]) <= pattern[q + 2];
        q += 3;
      } else {
        member |= upper(text[t]) == pattern[q];
        q += 1;
      }
    }
    return member && Reference(text, t + 1, pattern, q < pattern.size() ? q + 1 : q);
  }
  return upper(pattern[p]) == upper(text[t]) && Reference(text, t + 1, pattern, p + 1);
}

// The matcher keeps only the latest "*" to fall back on; random short texts
// and patterns over a small alphabet hold it against every split.
TEST(MatchesMask, AgreesWithTryingEverySplit) {
  std::mt19937 rng(5);
  const char* const tokens[] = {"a", "b", "A", "*", "**", "[AB]", "[A-B]", "x", "]"};
  for (int round = 0; round < 20000; ++round) {
    std::string text, pattern;
    for (int i = static_cast<int>(rng() % 9); i > 0; --i) text += "abAx]"[rng() % 5];
    for (int i = static_cast<int>(rng() % 6); i > 0; --i) pattern += tokens[rng() % 9];
    EXPECT_EQ(MatchesMask(text, pattern), Reference(text, 0, pattern, 0))
        << "text \"" << text << "\" pattern \"" << pattern << "\"";
  }
}

// A long line full of the words a CRC list's patterns look for still
// answers at once (trying every split would take longer than any test run).
TEST(MatchesMask, LongLinesWithManyCandidateSplits) {
  std::string line;
  for (int i = 0; i < 500; ++i) line += "Total Files ";
  EXPECT_FALSE(MatchesMask(line, "*Total*Files*Total*Files*Total*Files*X*"));
  EXPECT_TRUE(MatchesMask(line + "X", "*Total*Files*Total*Files*Total*Files*X"));
}

}  // namespace
}  // namespace zk
