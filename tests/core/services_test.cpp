/*
 * Checks how a logged text is cut into lines and when the text of an error box gets a closing
 * period.
 */
#include "core/services.h"

#include <gtest/gtest.h>

#include "support/fake_services.h"
#include "system/error.h"

namespace zk {
namespace {

TEST(Services, LogSplitsAtCrLfOnly) {
  test::FakeServices ui;
  ui.Log("完了しました\r\n生成された\r\nname\r\nを正常ファイル側に送ってください");
  ui.Log("\r\n情報ファイル");
  ui.Log("a\nb\rc");
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"完了しました", "生成された", "name",
                                                "を正常ファイル側に送ってください", "",
                                                "情報ファイル", "a\nb\rc"}));
}

TEST(ErrorBox, PeriodAfterCharactersThatSortAfterDot) {
  EXPECT_EQ(ErrorBoxText("ファイルが見つかりません"), "ファイルが見つかりません.");
  // ")" is 0x29, below "." (0x2E), so nothing is added; "/" is 0x2F, just above it, and gets the
  // period.
  EXPECT_EQ(ErrorBoxText("I/O エラー (5)"), "I/O エラー (5)");
  EXPECT_EQ(ErrorBoxText("done."), "done.");
  EXPECT_EQ(ErrorBoxText("x/"), "x/.");
  EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
}  // namespace zk
