#pragma once

#include <string_view>

namespace zk {

// The wildcard test of CRC list lines, for patterns made of literal bytes
// and "*" only: the pattern covers the whole text, "*" matches any run of
// bytes (the empty one too), ASCII letters match in either case, every other
// byte only itself, byte by byte (a letter may match the second byte of a
// double-byte character). The same answer as MatchesMask for such patterns,
// in time linear in the text: each literal run between two stars is taken at
// its first place, which never loses a match. MatchesMask backtracks, and a
// line of a few thousand bytes full of "Total" and "Files" would make it
// take minutes.
bool MatchesStarPattern(std::string_view text, std::string_view pattern);

}  // namespace zk
