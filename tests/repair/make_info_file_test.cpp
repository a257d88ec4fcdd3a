#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/text.h"
#include "repair/repair.h"
#include "repair_fixture.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::FakeServices;
using test::TempDir;

class MakeInfoFileTest : public testing::Test {
 protected:
  FakeServices ui;
  TempDir dir;
  // No step changes the current folder.
  const std::string cwd = CurrentFolder();

  std::string Completion(const std::string& info_name) {
    return "完了しました\r\n生成された\r\n" + info_name + "\r\nを正常ファイル側に送ってください";
  }
  // Log lines of a text with CR LF, as the log shows them.
  std::vector<std::string> Lines(const std::string& text) {
    FakeServices split;
    split.Log(text);
    return split.lines;
  }
  bool LoggedText(const std::string& text) {
    std::vector<std::string> want = Lines(text);
    return std::search(ui.lines.begin(), ui.lines.end(), want.begin(), want.end()) !=
           ui.lines.end();
  }
  std::size_t EntriesInFolder(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
  }
};

struct SizeCase {
  std::uint32_t size;
  const char* size_text;  // as the info file's name shows it
  std::size_t info_length;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class MakeInfoFileSizes : public MakeInfoFileTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(MakeInfoFileSizes, WritesTheDescribedLayout) {
  const auto [size, size_text, info_length] = GetParam();
  const std::string data = test::RandomBytes(size, size);
  const std::string damaged = dir.Write("movie.avi", data);

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Done);

  const std::string info_name = "[ZKZK] movie.avi (" + std::string(size_text) + ").zkc";
  const std::string info = TempDir::Read(dir / info_name);
  ASSERT_EQ(info.size(), info_length);
  EXPECT_EQ(info.substr(0, 10), std::string("zkc32\0\0\0\0\0", 10));
  EXPECT_EQ(test::U32At(info, 10), size);
  EXPECT_EQ(info[14], '\0');
  EXPECT_EQ(info[15], 9);
  EXPECT_EQ(info.substr(16, 256), test::NameField("movie.avi"));
  const std::size_t n = size / 65536 + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = std::min<std::size_t>(i * 65536, size);
    EXPECT_EQ(test::U32At(info, 272 + 4 * i),
              test::RefCrc32(std::string_view(data).substr(at, 65536)))
        << "entry " << i;
  }
  EXPECT_EQ(test::U32At(info, info.size() - 4),
            test::RefCrc32(std::string_view(info).substr(0, info.size() - 4)));
  // Identical to an independent writer of the layout, gaps included.
  EXPECT_EQ(info, test::InfoBytes(test::InfoForm::Zkc32, "movie.avi", data));

  EXPECT_EQ(CurrentFolder(), cwd);
  EXPECT_EQ(ui.lines.front(), "情報ファイル(*.zkc)生成開始");
  EXPECT_TRUE(LoggedText(Completion(info_name)));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "完了しました");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);

  // The bar runs over the file in units of 100 bytes, restarts for the
  // self-CRC and ends full.
  std::vector<std::int64_t> want = {0};
  for (std::size_t k = 1; k <= size / 65536; ++k) want.push_back(655 * k);
  want.push_back(655 * (size / 65536) + (size % 65536) / 100);
  want.push_back(0);
  want.push_back((info_length - 4) / 100);
  want.push_back(size / 100);
  EXPECT_EQ(test::Distinct(ui.positions), test::Distinct(want));
  EXPECT_EQ(ui.ProgressMax(), size / 100);
  EXPECT_EQ(ui.stop_looks, static_cast<int>(size / 65536));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MakeInfoFileSizes,
                         testing::Values(SizeCase{0, "0", 280}, SizeCase{1, "1", 280},
                                         SizeCase{65535, "65,535", 280},
                                         SizeCase{65536, "65,536", 284},
                                         SizeCase{65537, "65,537", 284},
                                         SizeCase{1234567, "1,234,567", 352}));

TEST_F(MakeInfoFileTest, RecordsNamesInCp932WhenTheyHaveAForm) {
  struct Case {
    std::string name;
    std::string recorded;
  };
  const Case cases[] = {
      // 表 ends in the byte 0x5C in CP932.
      {"表示テスト.avi", "\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67.avi"},
      // Hangul has no CP932 form: the UTF-8 bytes are recorded.
      {"한국.txt", "한국.txt"},
  };
  for (const Case& c : cases) {
    const std::string damaged = dir.Write(c.name, "0123456789");
    ASSERT_EQ(MakeInfoFile(ui, damaged), Outcome::Done) << c.name;
    const std::string info = TempDir::Read(dir / ("[ZKZK] " + c.name + " (10).zkc"));
    ASSERT_EQ(info.size(), 280u) << c.name;
    EXPECT_EQ(info, test::InfoBytes(test::InfoForm::Zkc32, c.recorded, "0123456789")) << c.name;
    EXPECT_EQ(static_cast<unsigned char>(info[15]), c.recorded.size()) << c.name;
  }
}

TEST_F(MakeInfoFileTest, ReplacesAnExistingInfoFile) {
  const std::string damaged = dir.Write("a.bin", "abc");
  dir.Write("[ZKZK] a.bin (3).zkc", std::string(5000, 'x'));
  ASSERT_EQ(MakeInfoFile(ui, damaged), Outcome::Done);
  EXPECT_EQ(TempDir::Read(dir / "[ZKZK] a.bin (3).zkc"),
            test::InfoBytes(test::InfoForm::Zkc32, "a.bin", "abc"));
}

// A folder in the way of the info file makes its creation fail, whoever runs
// the test.
TEST_F(MakeInfoFileTest, CreationFailingAndTheDialogCancelledWritesNothing) {
  const std::string damaged = dir.Write("a.bin", "abc");
  ASSERT_EQ(::mkdir((dir / "[ZKZK] a.bin (3).zkc").c_str(), 0755), 0);

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Cancelled);

  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].title, "");  // no title left from an earlier question
  EXPECT_EQ(ui.dialogs[0].pattern, "*.zkc");
  EXPECT_EQ(ui.dialogs[0].proposed_name, "[ZKZK] a.bin (3).zkc");
  EXPECT_EQ(ui.dialogs[0].folder, dir.path() + "/");
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{"「[ZKZK] a.bin (3).zkc」を作成できません(I/O エラー (21))",
                                      "中止しました"}));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(EntriesInFolder(dir.path()), 2u);
}

TEST_F(MakeInfoFileTest, CreationFailingWritesWhereTheUserChooses) {
  const std::string damaged = dir.Write("a.bin", "abc");
  ASSERT_EQ(::mkdir((dir / "[ZKZK] a.bin (3).zkc").c_str(), 0755), 0);
  TempDir elsewhere;
  const std::string chosen = elsewhere / "chosen.zkc";
  ui.dialog_answers.push_back(chosen);

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Done);

  EXPECT_EQ(TempDir::Read(chosen), test::InfoBytes(test::InfoForm::Zkc32, "a.bin", "abc"));
  EXPECT_EQ(ui.lines.at(1), "「" + chosen + "」に対して処理をおこないます");
  EXPECT_TRUE(LoggedText(Completion(chosen)));
  EXPECT_EQ(CurrentFolder(), cwd);
}

// A name of 241 bytes or more makes the info file's name longer than a
// file system takes. The user learns why before the dialog opens, and the
// damaged file itself is never accepted as the place to write to.
TEST_F(MakeInfoFileTest, AnInfoFileNameTooLongOffersAnotherPlaceButNeverTheDamagedFile) {
  const std::string name = std::string(241, 'a') + ".bin";
  const std::string damaged = dir.Write(name, "abc");
  const std::string info_name = "[ZKZK] " + name + " (3).zkc";
  const std::string why = "「" + info_name + "」を作成できません(ファイル名が長すぎます)";
  const std::string link = dir / "hard link";
  ASSERT_EQ(::link(damaged.c_str(), link.c_str()), 0);

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Cancelled);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{why, "中止しました"}));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].proposed_name, info_name);

  for (const std::string& chosen : {damaged, link}) {
    SCOPED_TRACE(chosen);
    ui = FakeServices();
    ui.dialog_answers.push_back(chosen);
    EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Refused);
    EXPECT_EQ(ui.lines,
              (std::vector<std::string>{
                  why, "「" + chosen + "」は修復するファイルそのものです。保存先にできません"}));
    EXPECT_EQ(TempDir::Read(damaged), "abc");
    EXPECT_EQ(EntriesInFolder(dir.path()), 2u);
  }

  TempDir elsewhere;
  ui = FakeServices();
  ui.dialog_answers.push_back(elsewhere / "short.zkc");
  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Done);
  EXPECT_EQ(TempDir::Read(elsewhere / "short.zkc"),
            test::InfoBytes(test::InfoForm::Zkc32, name, "abc"));
}

// The info file is written under a temporary name and takes its own only
// when complete: a full disk or an abort leaves an older info file of the
// name as it was, and nothing else behind.
TEST_F(MakeInfoFileTest, AFailedOrAbortedRunKeepsTheOlderInfoFile) {
  const std::string damaged = dir.Write("a.bin", test::RandomBytes(300000, 2));
  dir.Write("[ZKZK] a.bin (300,000).zkc", "the older info file");
  const auto before = test::Snapshot(dir.path());

  // The error names the file it could not write, and the log says that the
  // older one is as it was.
  const std::string info = dir / "[ZKZK] a.bin (300,000).zkc";
  FileFaults faults;
  faults.Arm(FileOp::Write, 2, FileFault::DiskFull);  // the block entries
  try {
    MakeInfoFile(ui, damaged, &faults);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), "「" + info + "」に書き込めませんでした（ディスクがいっぱいです）");
  }
  EXPECT_EQ(ui.lines.back(), "「" + info + "」は変更していません");
  EXPECT_EQ(test::Snapshot(dir.path()), before);

  // A file that cannot be read is named as well; without an older info
  // file, the log says none was made.
  DeleteFile(info);
  ui = FakeServices();
  FileFaults bad_sector;
  bad_sector.Arm(FileOp::Read, 1, FileFault::BadSector);
  try {
    MakeInfoFile(ui, damaged, &bad_sector);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), "「" + damaged + "」を読み込めませんでした（I/O エラー (5)）");
  }
  EXPECT_EQ(ui.lines.back(), "「" + info + "」は作成していません");
  EXPECT_EQ(EntriesInFolder(dir.path()), 1u);
  dir.Write("[ZKZK] a.bin (300,000).zkc", "the older info file");

  ui = FakeServices();
  ui.abort_at_look = 2;
  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Aborted);
  EXPECT_EQ(test::Snapshot(dir.path()), before);
}

// Only regular files are described, links to them followed: a FIFO would
// block the open, or feed bytes without end.
TEST_F(MakeInfoFileTest, OnlyARegularFileIsDescribed) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  EXPECT_EQ(MakeInfoFile(ui, dir / "pipe"), Outcome::Refused);
  EXPECT_EQ(ui.lines,
            std::vector<std::string>{"「" + (dir / "pipe") + "」は通常のファイルではありません"});
  EXPECT_EQ(EntriesInFolder(dir.path()), 1u);

  dir.Write("real.bin", "abc");
  ASSERT_EQ(::symlink("real.bin", (dir / "link.bin").c_str()), 0);
  ui = FakeServices();
  EXPECT_EQ(MakeInfoFile(ui, dir / "link.bin"), Outcome::Done);
  EXPECT_EQ(TempDir::Read(dir / "[ZKZK] link.bin (3).zkc"),
            test::InfoBytes(test::InfoForm::Zkc32, "link.bin", "abc"));
}

// A file name shows in the log with its control characters escaped: one
// line, however the name was made.
TEST_F(MakeInfoFileTest, ANameCannotBreakALogLine) {
  const std::string damaged = dir.Write("a\r\nb", "abc");
  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Done);
  EXPECT_TRUE(ui.Logged("[ZKZK] a\\x0D\\x0Ab (3).zkc"));
  EXPECT_FALSE(ui.Logged("b (3).zkc"));
  EXPECT_EQ(TempDir::Read(dir / "[ZKZK] a\r\nb (3).zkc"),
            test::InfoBytes(test::InfoForm::Zkc32, "a\r\nb", "abc"));
}

TEST_F(MakeInfoFileTest, AbortInTheFirstBlockLeavesNoFile) {
  const std::string damaged = dir.Write("a.bin", test::RandomBytes(300000, 1));
  ui.abort_at_look = 1;

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Aborted);

  EXPECT_EQ(ui.stop_looks, 1);
  EXPECT_EQ(ui.lines.back(), "中断しました。");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(EntriesInFolder(dir.path()), 1u);
}

// The self-CRC pass looks only over an info file of 64 KiB or more, which
// takes a damaged file of about 1 GiB; a sparse one costs no disk.
TEST_F(MakeInfoFileTest, AbortDuringTheSelfCrcPassLeavesNoFile) {
  const std::int64_t blocks = 16400;  // an info file of 65,880 bytes
  const std::string damaged = dir / "big.bin";
  test::MakeSparseFile(damaged, blocks * 65536);
  ui.abort_at_look = static_cast<int>(blocks) + 1;

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Aborted);

  EXPECT_EQ(ui.stop_looks, blocks + 1);
  EXPECT_EQ(ui.lines.back(), "中断しました。");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(EntriesInFolder(dir.path()), 1u);
}

// A file of exactly 4 GiB is the first that "zkc32" cannot describe: it
// gets "zkc64", S's high half after the magic. (The round trips of large
// files are in the large-file tests.)
TEST_F(MakeInfoFileTest, AFileOf4GiBGetsTheWideForm) {
  const std::string damaged = dir / "huge.bin";
  test::MakeSparseFile(damaged, std::int64_t{1} << 32);

  EXPECT_EQ(MakeInfoFile(ui, damaged), Outcome::Done);

  const std::string info = TempDir::Read(dir / "[ZKZK] huge.bin (4,294,967,296).zkc");
  ASSERT_EQ(info.size(), 276u + 4 * 65537);
  EXPECT_EQ(info.substr(0, 10), std::string("zkc64\x01\0\0\0\0", 10));
  EXPECT_EQ(test::U32At(info, 10), 0u);
  EXPECT_EQ(test::U32At(info, info.size() - 4), test::RefCrc32(info.substr(0, info.size() - 4)));
}

// No Linux file system holds a name of more than 255 bytes, so the refusal,
// which needs the path only, is shown on a path that cannot exist.
TEST_F(MakeInfoFileTest, RefusesANameOfMoreThan255RecordedBytes) {
  EXPECT_EQ(MakeInfoFile(ui, dir / std::string(256, 'a')), Outcome::Refused);
  EXPECT_EQ(ui.lines, std::vector<std::string>{"ファイル名が長すぎます(255バイトまで)"});
  EXPECT_EQ(EntriesInFolder(dir.path()), 0u);

  // 255 bytes still fit (the file is missing, so the run gets further and
  // fails on opening).
  EXPECT_THROW(MakeInfoFile(ui, dir / std::string(255, 'a')), Error);
}

TEST_F(MakeInfoFileTest, AMissingFileIsAnInputOutputError) {
  EXPECT_THROW(MakeInfoFile(ui, dir / "missing.bin"), Error);
  EXPECT_EQ(EntriesInFolder(dir.path()), 0u);
}

}  // namespace
}  // namespace zk
