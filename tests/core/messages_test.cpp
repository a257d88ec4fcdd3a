#include "core/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/error_message.h"
#include "support/fake_services.h"
#include "system/error.h"

namespace zk {
namespace {

// Runs `body` under the locale `lc_all`, then puts LC_ALL back.
template <typename Body>
void InLocale(const char* lc_all, Body body) {
  const char* const saved = std::getenv("LC_ALL");
  const std::string restore = saved ? saved : "";
  setenv("LC_ALL", lc_all, 1);
  body();
  if (saved)
    setenv("LC_ALL", restore.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// What a check found, in both languages: the kinds found and only those,
// in the order of the marks; one file in the singular in English.
TEST(EndBoxTest, FindingsSayWhatWasFoundInHowManyFiles) {
  struct Case {
    Findings findings;
    const char* japanese;
    const char* english;
  };
  const std::vector<Case> cases = {
      {{8, 1, 1, 0},
       "8個中2個のファイルに問題があります（変更あり1個、見つかりません1個）",
       "2 of 8 files failed: 1 changed, 1 missing"},
      {{8, 0, 3, 0},
       "8個中3個のファイルに問題があります（見つかりません3個）",
       "3 of 8 files failed: 3 missing"},
      {{12, 1, 0, 2},
       "12個中3個のファイルに問題があります（変更あり1個、読み込めません2個）",
       "3 of 12 files failed: 1 changed, 2 unreadable"},
      {{1, 1, 0, 0},
       "1個中1個のファイルに問題があります（変更あり1個）",
       "1 of 1 file failed: 1 changed"},
      {{12345, 1000, 1, 1},
       "12,345個中1,002個のファイルに問題があります（変更あり1,000個、見つかりません1個、"
       "読み込めません1個）",
       "1,002 of 12,345 files failed: 1,000 changed, 1 missing, 1 unreadable"},
  };
  for (const Case& c : cases) {
    InLocale("C", [&] { EXPECT_EQ(FindingsText(c.findings), c.japanese); });
    InLocale("en_US.UTF-8", [&] { EXPECT_EQ(FindingsText(c.findings), c.english); });
  }
}

TEST(EndBoxTest, FailedFilesSayHowManyAndWhereTheReasonsAre) {
  InLocale("C", [] {
    EXPECT_EQ(FailedFilesText(14, 2),
              "14個中2個のファイルを処理できませんでした。それぞれの理由はログにあります");
    EXPECT_EQ(FailedFilesText(1, 1),
              "1個中1個のファイルを処理できませんでした。理由はログにあります");
  });
  InLocale("en_US.UTF-8", [] {
    EXPECT_EQ(FailedFilesText(14, 2), "2 of 14 files failed. The log gives the reason for each.");
    EXPECT_EQ(FailedFilesText(1, 1), "1 of 1 file failed. The log gives the reason.");
  });
}

// A clean run ends with the box it always had; any warning ends it with a
// warning box instead.
TEST(EndBoxTest, OnlyACleanRunEndsWithDone) {
  test::FakeServices clean;
  ShowEndBox(clean, "");
  test::FakeServices found;
  ShowEndBox(found, "2個中1個のファイルに問題があります（変更あり1個）");
  ASSERT_EQ(clean.boxes.size(), 1u);
  EXPECT_EQ(clean.boxes[0].text, "完了しました");
  EXPECT_EQ(clean.boxes[0].kind, MsgKind::Information);
  ASSERT_EQ(found.boxes.size(), 1u);
  EXPECT_EQ(found.boxes[0].text, "2個中1個のファイルに問題があります（変更あり1個）");
  EXPECT_EQ(found.boxes[0].kind, MsgKind::Warning);
  EXPECT_EQ(found.boxes[0].buttons, MsgButtons::Ok);
}

// An error of the system's names no file; raised again it names the file,
// escaped, with the system's text as the reason. What works gives its
// value, and a file that another run holds stays that refusal.
TEST(NamingFileTest, AnErrorNamesTheFileItCameFrom) {
  const std::string path = "/data/a\x1B[2Jb.bin";
  EXPECT_EQ(
      test::MessageOf([&] {
        NamingFile(path, kWriteFailedText,
                   [] { throw Error("ファイルへのアクセスが拒否されました"); });
      }),
      "「/data/a\\x1B[2Jb.bin」に書き込めませんでした（ファイルへのアクセスが拒否されました）");
  EXPECT_EQ(NamingFile(path, kReadFailedText, [] { return 42; }), 42);
  EXPECT_THROW(NamingFile(path, kReadFailedText, [&] { throw FileInUse(path); }), FileInUse);
  InLocale("en_US.UTF-8", [&] {
    EXPECT_EQ(test::MessageOf([&] {
                NamingFile(path, kReadFailedText, [] { throw Error(ReadPastEndText()); });
              }),
              "Could not read \"/data/a\\x1B[2Jb.bin\" (Read past the end of the file)");
  });
}

}  // namespace
}  // namespace zk
