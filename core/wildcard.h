#pragma once

#include <string_view>

namespace zk {

// Wildcard match over the whole text, byte by byte:
//  1. "*" matches any run of bytes, the empty one included.
//  2. Any other pattern character outside brackets matches itself, ASCII
//     letters in either case; a "]" outside brackets is ordinary.
//  3. "[" opens a set that closes at the next "]" and matches one byte; every
//     character inside is a member ("[" too), and x-y adds the bytes from x
//     to y in code order. The text's byte is upper-cased (ASCII) before the
//     membership test.
//  4. A pattern character may match any byte of a multi-byte character.
// Time at most text x pattern, whatever the text: a line of many KiB is
// answered at once.
bool MatchesMask(std::string_view text, std::string_view pattern);

}  // namespace zk
