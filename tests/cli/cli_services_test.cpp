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

}  // namespace
}  // namespace zk::cli
