#include "cli/cli_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk::cli {
namespace {

// The log goes to stdout as it grows; it is kept only for --save-log, so
// that a run of tens of thousands of lines does not pile them up in memory.
TEST(CliServices, KeepsTheLogOnlyWhenItIsToBeSaved) {
  CliServices forgetting(Answers{}, false);
  forgetting.Log("one\r\ntwo");
  forgetting.Log("three");
  EXPECT_TRUE(forgetting.LogLines().empty());

  CliServices keeping(Answers{}, false, true);
  keeping.Log("one\r\ntwo");
  keeping.Log("three");
  EXPECT_EQ(keeping.LogLines(), (std::vector<std::string>{"one", "two", "three"}));
  keeping.ClearLog();
  EXPECT_TRUE(keeping.LogLines().empty());
}

// What reaches the terminal keeps its line breaks and nothing else of
// control: a name cannot move the cursor, clear the screen or forge a line.
TEST(CliServices, TerminalTextEscapesEveryControlCharacterButLineBreaks) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"完了しました", "完了しました"},
      {"one\r\ntwo\nthree", "one\ntwo\nthree"},
      {"a\x1B[2Jb\rc", "a\\x1B[2Jb\\x0Dc"},
      {std::string("t\tx\x7F\0\r", 6), "t\\x09x\\x7F\\x00\\x0D"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace zk::cli
