#include "crclist/name_escape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zk {
namespace {

// The names that need the escape, and theirs: a control character, the
// blanks at the end, a "\" in front and bytes that are no text become
// "\xHH" or "\\"; the rest of the name, UTF-8 beyond ASCII and a "\" inside
// included, stays as it is. Each escape reads back as its name.
TEST(NameEscapeTest, NamesThatNeedItAndTheirEscapes) {
  struct Case {
    std::string name;
    std::string escaped;
  };
  const std::vector<Case> cases = {
      {"a\nb.txt", "\\a\\x0Ab.txt"},
      {"tab\t", "\\tab\\x09"},
      {"del\x7F", "\\del\\x7F"},
      {"t.txt ", "\\t.txt\\x20"},
      {"two  blanks  ", "\\two  blanks\\x20\\x20"},
      {" ", "\\\\x20"},
      {"\\lead.txt", "\\\\\\lead.txt"},
      {"\\a\\b\n", "\\\\\\a\\\\b\\x0A"},
      {"x\xFFy", "\\x\\xFFy"},
      {"日本\x80語", "\\日本\\x80語"},
      {"cut\xE6", "\\cut\\xE6"},  // a character cut short
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(NeedsEscape(c.name)) << c.escaped;
    EXPECT_EQ(EscapedName(c.name), c.escaped);
    EXPECT_EQ(UnescapedName(c.escaped), c.name) << c.escaped;
  }
}

// Every other name stands as it is, also one with a "\" inside or a blank
// in front; a name in CP932 bytes is text to a Windows peer.
TEST(NameEscapeTest, NamesThatStandAsTheyAre) {
  for (const std::string name : {"", "plain.txt", "a\\b.txt", "a\\x0Ab.txt", " lead.txt",
                                 "日本語.txt", "sub/b c.txt", "\x93\xFA\x96\x7B.txt"})
    EXPECT_FALSE(NeedsEscape(name)) << name;
}

// A text is read as an escape only when it is the one the writer makes of
// a name that needs it: a plain name that starts with "\" (from a list of
// before, or made by hand) is a name as it stands.
TEST(NameEscapeTest, TextsThatAreNoEscape) {
  for (const std::string text : {
           "plain.txt", "\\",
           "\\lead.txt",      // nothing escaped: the name needs none
           "\\abc\\x41",      // "abcA" needs none
           "\\a\\x0ab",       // lower-case digits
           "\\a\\x0",         // cut short
           "\\a\\qb",         // no such escape
           "\\t.txt ",        // the blank not escaped
           "\\\\x20\\x20 x",  // an escaped blank that does not end the name
           "\\a\\x0Ab\\x2F",  // "/" is never escaped
       })
    EXPECT_EQ(UnescapedName(text), std::nullopt) << text;
  // A name in CP932 bytes is escaped only beside its UTF-8 twin, and reads
  // back so.
  EXPECT_EQ(UnescapedName("\\\\x93\\xFA\\x96{.txt"), "\x93\xFA\x96\x7B.txt");
}

}  // namespace
}  // namespace zk
