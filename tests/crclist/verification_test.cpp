#include "crclist/verification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk {
namespace {

// A listed name with its mark, and the reason where there is one.
struct Marked {
  std::string name;
  Mark mark;
  std::string reason = {};
};

ListCheck Checked(const std::string& path, const std::vector<Marked>& marked) {
  ListCheck check{path, ListCheck::Status::Checked};
  for (const Marked& file : marked) {
    check.list.entries.push_back({file.name, "352441C2"});
    check.Add({file.mark, file.reason});
  }
  return check;
}

// One list: a mark a file, a reason after the name where there is one,
// then the stop line, the summary after an empty line and the note of an
// incomplete list.
TEST(VerificationTest, OneList) {
  Verification one;
  one.lists.push_back(Checked("/x/list.crc", {{"a.txt", Mark::Matched},
                                              {"b\nc", Mark::Differing},
                                              {"d", Mark::Differing, "I/O エラー (5)"},
                                              {"e", Mark::Missing},
                                              {"../f", Mark::Missing, "外です"}}));
  EXPECT_EQ(VerificationLogTexts(one),
            (std::vector<std::string>{"◎ a.txt", "× b\\x0Ac", "× d（I/O エラー (5)）", "△ e",
                                      "△ ../f（外です）", "\r\n◎ 1  × 2  △ 2"}));
  const ListCheck& list = one.lists[0];
  EXPECT_FALSE(list.AllRead());  // d could not be read
  EXPECT_TRUE(list.HasFinding());

  // Stopped after the first entry.
  one.lists[0] = Checked("/x/list.crc", {{"a.txt", Mark::Matched}});
  one.lists[0].stopped = true;
  one.lists[0].incomplete = true;
  EXPECT_EQ(
      VerificationLogTexts(one),
      (std::vector<std::string>{
          "◎ a.txt", "中止しました", "\r\n◎ 1  × 0  △ 0",
          "このCRCリストは途中で中止されたもので、全てのファイルが載っているとは限りません"}));
  EXPECT_TRUE(one.lists[0].AllRead());
  EXPECT_TRUE(one.lists[0].HasFinding());  // an incomplete list says nothing of the rest

  Verification no_list;
  no_list.lists.push_back({"/x/notes.txt", ListCheck::Status::NoList});
  EXPECT_EQ(VerificationLogTexts(no_list),
            std::vector<std::string>{"CRCリストのフォーマットが不正です"});
}

// Several lists: each under its heading, apart from the one before by an
// empty line; notes of files that are no list follow each other without
// one; a list that cannot be read is named with the reason; the total
// counts the lists checked.
TEST(VerificationTest, SeveralLists) {
  Verification several;
  several.several = true;
  several.lists = std::vector<ListCheck>{
      {"/x/notes1.txt", ListCheck::Status::NoList},
      {"/x/notes2.txt", ListCheck::Status::NoList},
      Checked("/x/a.crc", {{"a.txt", Mark::Matched}}),
      {"/x/notes3.txt", ListCheck::Status::NoList},
      {"/x/gone.crc", ListCheck::Status::Unreadable, "ファイルが見つかりません"},
      Checked("/x/b.sfv", {{"b.txt", Mark::Missing}}),
  };
  EXPECT_EQ(
      VerificationLogTexts(several),
      (std::vector<std::string>{"「/x/notes1.txt」はCRCリストではないため読み飛ばしました",
                                "「/x/notes2.txt」はCRCリストではないため読み飛ばしました",
                                "\r\nCRCリスト「/x/a.crc」", "◎ a.txt", "\r\n◎ 1  × 0  △ 0", "",
                                "「/x/notes3.txt」はCRCリストではないため読み飛ばしました", "",
                                "CRCリスト「/x/gone.crc」",
                                "このCRCリストを読み込めませんでした（ファイルが見つかりません）",
                                "\r\nCRCリスト「/x/b.sfv」", "△ b.txt", "\r\n◎ 0  × 0  △ 1", "",
                                "合計（CRCリスト2個）  ◎ 1  × 0  △ 1"}));
  EXPECT_EQ(several.CheckedLists(), 2u);
  EXPECT_FALSE(several.AllRead());  // gone.crc

  // No list among them: the format line in place of a total.
  several.lists = {{"/x/notes1.txt", ListCheck::Status::NoList}};
  EXPECT_EQ(VerificationLogTexts(several),
            (std::vector<std::string>{"「/x/notes1.txt」はCRCリストではないため読み飛ばしました",
                                      "CRCリストのフォーマットが不正です"}));
}

}  // namespace
}  // namespace zk
