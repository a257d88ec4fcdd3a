#include "core/wildcard.h"

namespace zk {

namespace {

unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Matches one text byte against the set that starts after "[" at
// pattern[p]; `end` receives the index after the closing "]".
bool InSet(std::string_view pattern, std::size_t p, unsigned char byte, std::size_t& end) {
  unsigned char c = Upper(byte);
  bool member = false;
  while (p < pattern.size() && pattern[p] != ']') {
    auto lo = static_cast<unsigned char>(pattern[p]);
    if (p + 2 < pattern.size() && pattern[p + 1] == '-' && pattern[p + 2] != ']') {
      auto hi = static_cast<unsigned char>(pattern[p + 2]);
      if (c >= lo && c <= hi) member = true;
      p += 3;
    } else {
      if (c == lo) member = true;
      p += 1;
    }
  }
  end = p < pattern.size() ? p + 1 : p;  // an unclosed set ends the pattern
  return member;
}

// Whether the token at pattern[p] (a set or a single character, never "*")
// matches text byte `byte`; `next` receives the index after the token.
bool TokenMatches(std::string_view pattern, std::size_t p, unsigned char byte, std::size_t& next) {
  if (pattern[p] == '[') return InSet(pattern, p + 1, byte, next);
  next = p + 1;
  return Upper(static_cast<unsigned char>(pattern[p])) == Upper(byte);
}

}  // namespace

// Every token but "*" takes exactly one byte, so only the latest "*" ever
// needs to take more: on a mismatch it takes one byte more and the rest of
// the pattern is tried again from there. An earlier "*" could gain nothing
// that the latest one cannot, so the match runs in time text x pattern
// rather than the exponential time of trying every split for every "*"
// (a list line of a few KiB against "*Total*Files*" must not take minutes).
bool MatchesMask(std::string_view text, std::string_view pattern) {
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star_p = std::string_view::npos;  // pattern index after the latest "*"
  std::size_t star_t = 0;                       // text index that "*" stops before
  while (t < text.size()) {
    std::size_t next = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      star_p = p;
      star_t = t;
    } else if (p < pattern.size() &&
               TokenMatches(pattern, p, static_cast<unsigned char>(text[t]), next)) {
      p = next;
      ++t;
    } else if (star_p != std::string_view::npos) {
      p = star_p;
      t = ++star_t;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace zk
