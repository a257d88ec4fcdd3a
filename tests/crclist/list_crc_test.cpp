#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checksum/algorithm_option.h"
#include "core/logfile.h"
#include "core/text.h"
#include "crclist/column_list.h"
#include "crclist/crclist.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "worked_example.h"

namespace zk {
namespace {

using test::FakeServices;
using test::TempDir;

using ListFn = Outcome (*)(Services&, std::span<const std::string>);

struct VariantCase {
  const char* name;
  ListFn list;
  const std::vector<std::string>* example;
};

class ListCrcVariants : public testing::TestWithParam<VariantCase> {
 protected:
  FakeServices ui;
  TempDir dir;
};

// The examples line for line, and saved from the log byte for byte: CP932
// (here plain ASCII) with CR LF after every line, the last one included.
TEST_P(ListCrcVariants, WorkedExample) {
  const std::vector<std::string> files = test::WriteExampleFiles(dir);

  EXPECT_EQ(GetParam().list(ui, files), Outcome::Done);

  EXPECT_EQ(ui.lines, *GetParam().example);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "完了しました");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  // The bar runs over the total in units of 100 bytes and ends full.
  EXPECT_EQ(ui.positions.front(), 0);
  EXPECT_EQ(ui.ProgressMax(), 100012 / 100);
  EXPECT_EQ(ui.ProgressPosition(), ui.ProgressMax());

  SaveLogFile(dir / "list.crc", ui.lines);
  EXPECT_EQ(TempDir::Read(dir / "list.crc"), test::SavedText(*GetParam().example));
}

// No files: the columns keep their least widths and the closing dash line
// is as long as the dash line (17 or 21 dashes).
TEST_P(ListCrcVariants, NoFiles) {
  EXPECT_EQ(GetParam().list(ui, {}), Outcome::Done);
  const bool crc16 = GetParam().example == &test::kExampleList16;
  const std::vector<std::string> expected =
      crc16 ? std::vector<std::string>{"Name  CRC   Bytes", "----  ----  -----",
                                       std::string(17, '-'), "Total  0 Files  0 Bytes"}
            : std::vector<std::string>{"Name  CRC32     Bytes", "----  --------  -----",
                                       std::string(21, '-'), "Total  0 Files  0 Bytes"};
  EXPECT_EQ(ui.lines, expected);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// One empty file: the CRC of no bytes, size 0, and "1 Files", never made
// singular.
TEST_P(ListCrcVariants, OneEmptyFile) {
  const std::vector<std::string> files = {dir.Write("e", "")};
  EXPECT_EQ(GetParam().list(ui, files), Outcome::Done);
  const bool crc16 = GetParam().example == &test::kExampleList16;
  ASSERT_EQ(ui.lines.size(), 5u);
  EXPECT_EQ(ui.lines[2], crc16 ? "e     FFFF      0" : "e     00000000      0");
  EXPECT_EQ(ui.lines[4], "Total  1 Files  0 Bytes");
}

INSTANTIATE_TEST_SUITE_P(Widths, ListCrcVariants,
                         testing::Values(VariantCase{"crc32", ListCrc32, &test::kExampleList32},
                                         VariantCase{"crc16", ListCrc16, &test::kExampleList16}),
                         [](const auto& info) { return std::string(info.param.name); });

class ListCrcTest : public testing::Test {
 protected:
  std::string Entry(const std::string& padded_name, const std::string& data,
                    const std::string& size) {
    return padded_name + HexText(test::RefCrc32(data), 8) + "  " + size;
  }

  FakeServices ui;
  TempDir dir;
};

// Columns count CP932 widths: a full-width character takes 2, a half-width
// katakana 1, so the columns stand straight in the window's fixed-pitch
// font, and in the saved CP932 file every CRC starts at the same byte.
TEST_F(ListCrcTest, JapaneseAndHalfWidthKatakanaNames) {
  const std::vector<std::string> files = {dir.Write("日本語.txt", "1"), dir.Write("ﾃｽﾄ.txt", "22"),
                                          dir.Write("a", "333")};

  EXPECT_EQ(ListCrc32(ui, files), Outcome::Done);

  const std::vector<std::string> expected = {
      "Name        CRC32     Bytes",
      "----------  --------  -----",
      Entry("日本語.txt  ", "1", "    1"),
      Entry("ﾃｽﾄ.txt     ", "22", "    2"),
      Entry("a           ", "333", "    3"),
      std::string(27, '-'),
      "Total  3 Files  6 Bytes",
  };
  EXPECT_EQ(ui.lines, expected);

  SaveLogFile(dir / "list.crc", ui.lines);
  std::string cp932;
  for (const std::string& line : expected) cp932 += *Utf8ToCp932(line) + "\r\n";
  const std::string saved = TempDir::Read(dir / "list.crc");
  EXPECT_EQ(saved, cp932);
  EXPECT_EQ(saved.find(HexText(test::RefCrc32("1"), 8)) - saved.find("\x93\xFA"),
            saved.find(HexText(test::RefCrc32("22"), 8)) - saved.find("\xC3\xBD"));
}

// A character that CP932 lacks counts 2 columns, as the window draws it;
// such a log is saved in UTF-8, since CP932 cannot hold it.
TEST_F(ListCrcTest, NameWithACharacterThatCp932Lacks) {
  const std::vector<std::string> files = {dir.Write("한.txt", "x")};

  ListCrc32(ui, files);

  ASSERT_EQ(ui.lines.size(), 5u);
  EXPECT_EQ(ui.lines[0], "Name    CRC32     Bytes");
  EXPECT_EQ(ui.lines[2], Entry("한.txt  ", "x", "    1"));
  SaveLogFile(dir / "list.crc", ui.lines);
  EXPECT_EQ(TempDir::Read(dir / "list.crc"), test::SavedText(ui.lines));
}

// Widths are not 8-bit: a name of 255 bytes (the longest a file system
// takes) puts the CRC column at 258, and every line keeps it.
TEST_F(ListCrcTest, LongestNameKeepsTheColumnsStraight) {
  const std::string long_name(255, 'n');
  const std::vector<std::string> files = {dir.Write(long_name, "a"), dir.Write("b", "b")};

  ListCrc32(ui, files);

  ASSERT_EQ(ui.lines.size(), 6u);
  EXPECT_EQ(ui.lines[0], "Name" + std::string(253, ' ') + "CRC32     Bytes");
  EXPECT_EQ(ui.lines[2], Entry(long_name + "  ", "a", "    1"));
  EXPECT_EQ(ui.lines[3], Entry("b" + std::string(256, ' '), "b", "    1"));
  EXPECT_EQ(ui.lines[4], std::string(255 + 12 + 5, '-'));
}

// A name that the columns cannot hold as it stands is written in the
// marked escape, so that no name can break the list into two lines, lose
// its trailing blanks or be taken for another; every other name, a "\" in
// it or not, stands as it is. A CRC-32 list names after its total each
// file whose name an SFV of it cannot hold, which makes the run's outcome
// that of a file that could not be listed; a CRC-16 list has no SFV.
TEST_F(ListCrcTest, NamesTheColumnsCannotHoldAreEscaped) {
  struct Case {
    std::string name;
    std::string shown;
    bool sfv;  // an SFV holds it
  };
  const std::vector<Case> cases = {
      {"a\nb", "\\a\\x0Ab", false},           {"tab\tx", "\\tab\\x09x", true},
      {"t.txt  ", "\\t.txt\\x20\\x20", true}, {"\\lead", "\\\\\\lead", true},
      {"x\xFFy", "\\x\\xFFy", false},         {"a\\b", "a\\b", true},
      {"a\\x0Ab", "a\\x0Ab", true},           {" lead", " lead", true},
      {"\x82\xA0.txt", "あ.txt", true},  // CP932 bytes, shown decoded as ever
  };
  for (const Case& c : cases) {
    for (const ListFn list_fn : {ListCrc32, ListCrc16}) {
      TempDir folder;
      const std::vector<std::string> files = {folder.Write(c.name, "")};
      FakeServices report;
      const Outcome outcome = list_fn(report, files);
      const bool crc32 = list_fn == ListCrc32;
      ASSERT_EQ(report.lines.size(), crc32 && !c.sfv ? 6u : 5u) << c.shown;
      EXPECT_TRUE(report.lines[2].starts_with(c.shown + "  ")) << report.lines[2];
      if (crc32 && !c.sfv) {
        EXPECT_EQ(report.lines[5],
                  "「" + c.shown + "」はSFVに書けない名前のため、SFVに保存するときは除きます");
        EXPECT_EQ(outcome, Outcome::Failed) << c.shown;
      } else {
        EXPECT_EQ(outcome, Outcome::Done) << c.shown;
      }
    }
  }
}

// An abort stops the report after the last whole file. The file being
// summed when it comes gets no line: no CRC of part of a file is shown. The
// list is closed as it stands, its total counting the files listed, and
// "中止しました" follows, where a reader takes it as the mark of an
// incomplete list. Looks at the stop token, on one thread: 1 to 3 before
// each file's size (an abort there lists nothing, in columns as wide as the
// files seen so far), 4 before a.txt's sum, 5 before big.bin, 6 to 8 after
// its three chunks, 9 before c.txt. (On several, a worker may have summed
// big.bin whole: it then keeps its line.)
TEST_F(ListCrcTest, AbortLeavesNoLineForThePartlySummedFile) {
  const std::vector<std::string> files = {dir.Write("a.txt", "a"),
                                          dir.Write("big.bin", std::string(3 * 65536, 'b')),
                                          dir.Write("c.txt", "c")};
  const std::string head = "Name     CRC32     Bytes";
  const std::string dashes = "-------  --------  -------";
  const std::string closing(dashes.size(), '-');
  const std::string a_line = Entry("a.txt    ", "a", "      1");
  const std::string big_line = Entry("big.bin  ", std::string(3 * 65536, 'b'), "196,608");
  struct Case {
    int abort_at_look;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {1,
       {"Name  CRC32     Bytes", "----  --------  -----", std::string(21, '-'),
        "Total  0 Files  0 Bytes", "中止しました"}},
      {3,
       {"Name     CRC32     Bytes", "-------  --------  -------", std::string(26, '-'),
        "Total  0 Files  0 Bytes", "中止しました"}},
      {4, {head, dashes, closing, "Total  0 Files  0 Bytes", "中止しました"}},
      {5, {head, dashes, a_line, closing, "Total  1 Files  1 Bytes", "中止しました"}},
      {6, {head, dashes, a_line, closing, "Total  1 Files  1 Bytes", "中止しました"}},
      {8, {head, dashes, a_line, closing, "Total  1 Files  1 Bytes", "中止しました"}},
      {9,
       {head, dashes, a_line, big_line, closing, "Total  2 Files  196,609 Bytes", "中止しました"}},
  };
  for (const Case& c : cases) {
    FakeServices run;
    run.abort_at_look = c.abort_at_look;
    const CrcList list = MakeCrcList(run, files, Algorithm::Crc32, {}, Reading{1});
    EXPECT_EQ(OutcomeOf(list), Outcome::Aborted) << c.abort_at_look;
    EXPECT_TRUE(list.incomplete) << c.abort_at_look;
    EXPECT_EQ(run.lines, c.lines) << c.abort_at_look;
    EXPECT_TRUE(run.boxes.empty()) << c.abort_at_look;
    // The list holds what its log shows, in the columns that files the stop
    // left out widened: its list in columns is its log.
    EXPECT_EQ(ColumnListLines(list), run.lines) << c.abort_at_look;
  }
}

// A file that cannot be read (gone since it was collected, a FIFO, a link
// to a device) is not listed, and the run goes on: the list holds the
// others, its total counts them, and each file left out is named with the
// reason after the total line, where the saved list is not read.
TEST_F(ListCrcTest, AFileThatCannotBeReadIsNamedAfterTheTotal) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero").c_str()), 0);
  const std::vector<std::string> files = {dir.Write("a", "a"), dir / "gone", dir / "pipe",
                                          dir / "zero", dir.Write("b", "bb")};

  const CrcList list = MakeCrcList(ui, files, Algorithm::Crc32, {});
  EXPECT_EQ(OutcomeOf(list), Outcome::Failed);

  const auto not_read = [](const std::string& path, const std::string& reason) {
    return "「" + path + "」のCRCを算出できませんでした（" + reason + "）";
  };
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{
                "Name  CRC32     Bytes", "----  --------  -----", Entry("a     ", "a", "    1"),
                Entry("b     ", "bb", "    2"), std::string(21, '-'), "Total  2 Files  3 Bytes",
                not_read(dir / "gone", "ファイルが見つかりません"),
                not_read(dir / "pipe", "「" + dir / "pipe" + "」は通常のファイルではありません"),
                not_read(dir / "zero", "「" + dir / "zero" + "」は通常のファイルではありません")}));
  // The box says how many files failed, never "完了しました".
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "5個中3個のファイルを処理できませんでした。それぞれの理由はログにあります");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
  ASSERT_EQ(list.unlisted.size(), 3u);
  EXPECT_EQ(list.unlisted[0].path, dir / "gone");
  EXPECT_EQ(list.unlisted[0].reason, "ファイルが見つかりません");
  EXPECT_EQ(ColumnListLines(list), ui.lines);

  SaveLogFile(dir / "list.crc", ui.lines);
  FakeServices check;
  EXPECT_EQ(VerifyCrcList(check, dir / "list.crc"), Outcome::Done);
  EXPECT_EQ(check.lines, (std::vector<std::string>{"◎ a", "◎ b", "", "◎ 2  × 0  △ 0"}));
}

// The files of a dropped folder are named by their paths below it, "/"
// between folders, so that files of one name in different folders stay
// apart; the name column is as wide as the longest path. A file that lies
// elsewhere keeps its bare name; the option chooses the width.
TEST_F(ListCrcTest, NamesArePathsBelowTheBaseFolder) {
  std::filesystem::create_directories(dir / "set/sub/日本語");
  const std::vector<std::string> files = {
      dir.Write("set/a.txt", "1"), dir.Write("set/sub/a.txt", "22"),
      dir.Write("set/sub/日本語/b.txt", "333"), dir.Write("elsewhere.txt", "")};
  OptionValues crc32;
  crc32.Set(kAlgorithmOption, Algorithm::Crc32);

  const CrcList list = MakeCrcList(ui, Request{files, dir / "set/", crc32});
  EXPECT_EQ(OutcomeOf(list), Outcome::Done);
  EXPECT_EQ(list.base_folder, dir / "set/");
  ASSERT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(list.entries[2].name, "sub/日本語/b.txt");
  EXPECT_EQ(list.entries[2].size, 3u);
  EXPECT_EQ(list.entries[2].crc_text, HexText(test::RefCrc32("333"), 8));
  EXPECT_EQ(list.entries[3].name, "elsewhere.txt");

  EXPECT_EQ(ui.lines, (std::vector<std::string>{
                          "Name              CRC32     Bytes",
                          "----------------  --------  -----",
                          Entry("a.txt             ", "1", "    1"),
                          Entry("sub/a.txt         ", "22", "    2"),
                          Entry("sub/日本語/b.txt  ", "333", "    3"),
                          Entry("elsewhere.txt     ", "", "    0"),
                          std::string(33, '-'),
                          "Total  4 Files  6 Bytes",
                      }));

  // Relative paths below the current folder (an empty base), in 16 bits.
  OptionValues crc16;
  crc16.Set(kAlgorithmOption, Algorithm::Crc16);
  FakeServices relative;
  const std::vector<std::string> relative_files = {"sub/a.txt"};
  const std::string cwd = CurrentFolder();
  ASSERT_EQ(::chdir((dir / "set").c_str()), 0);
  EXPECT_EQ(OutcomeOf(MakeCrcList(relative, Request{relative_files, "", crc16})), Outcome::Done);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  ASSERT_EQ(relative.lines.size(), 5u);
  EXPECT_TRUE(relative.lines[2].starts_with("sub/a.txt  ")) << relative.lines[2];
  EXPECT_EQ(relative.lines[0], "Name       CRC   Bytes");
}

}  // namespace
}  // namespace zk
