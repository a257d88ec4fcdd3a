#include "cli/cli_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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

// The bar's line: the file at hand by the end of its name, cut to fit (a
// long Japanese name by whole characters), no control character, and the
// rate with the time left once there is an estimate.
TEST(CliServices, TheBarsLineNamesTheFileAtHandAndTheTimeLeft) {
  using std::chrono::seconds;
  const ProgressRate::Estimate estimate{123'456.7, seconds(42)};
  struct Case {
    std::int64_t position, max;
    std::string file;
    std::optional<ProgressRate::Estimate> estimate;
    bool counts_bytes;
    std::string line;
  };
  const std::string empty(40, '.');
  const Case cases[] = {
      {0, 100, "", std::nullopt, true, "[" + empty + "] 0%"},
      {50, 100, "/data/movie.avi", estimate, true,
       "[" + std::string(20, '#') + std::string(20, '.') +
           "] 50%  movie.avi  12.3 MB/秒、残り0:42"},
      {100, 100, "/d/a\tb.bin", std::nullopt, true,
       "[" + std::string(40, '#') + "] 100%  a\\x09b.bin"},
      {1, 4, "/d/new\nline.bin", estimate, false,
       "[" + std::string(10, '#') + std::string(30, '.') + "] 25%  new\\x0Aline.bin  残り0:42"},
      {0, 100, "/d/" + std::string(30, 'x') + ".bin", std::nullopt, true,
       "[" + empty + "] 0%  ..." + std::string(17, 'x') + ".bin"},
      {0, 100, "/d/とても長い日本語の名前のファイル.bin", std::nullopt, true,
       "[" + empty + "] 0%  ...の名前のファイル.bin"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarLine(c.position, c.max, c.file, c.estimate, c.counts_bytes), c.line) << c.line;
}

}  // namespace
}  // namespace zk::cli
