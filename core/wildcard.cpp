#include "core/wildcard.h"

namespace zk {

namespace {

unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Matches one text byte against the set that starts after "[" at
// pattern[p]; `end` receives the index after the closing "]".
bool InSet(const std::string& pattern, std::size_t p, unsigned char byte, std::size_t& end) {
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

bool MatchFrom(const std::string& text, std::size_t t, const std::string& pattern, std::size_t p) {
  while (p < pattern.size()) {
    char pc = pattern[p];
    if (pc == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      for (std::size_t k = t; k <= text.size(); ++k)
        if (MatchFrom(text, k, pattern, p)) return true;
      return false;
    }
    if (t >= text.size()) return false;
    if (pc == '[') {
      std::size_t end;
      if (!InSet(pattern, p + 1, static_cast<unsigned char>(text[t]), end)) return false;
      p = end;
    } else {
      if (Upper(static_cast<unsigned char>(pc)) != Upper(static_cast<unsigned char>(text[t])))
        return false;
      ++p;
    }
    ++t;
  }
  return t == text.size();
}

}  // namespace

bool MatchesMask(const std::string& text, const std::string& pattern) {
  return MatchFrom(text, 0, pattern, 0);
}

}  // namespace zk
