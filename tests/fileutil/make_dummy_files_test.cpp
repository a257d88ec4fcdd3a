#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fileutil/fileutil.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

constexpr char kDummy[] =
    "/////////////////////////////////////// This file is dummy "
    "///////////////////////////////////////\r\n";

class MakeDummyFilesTest : public testing::Test {
 protected:
  // The names in a folder, sorted.
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
  }

  FakeServices ui;
  TempDir dir;
  const std::string cwd = CurrentFolder();
};

TEST_F(MakeDummyFilesTest, ContentIsTheOneHundredByteLine) {
  EXPECT_EQ(std::string(kDummyContent), kDummy);
  EXPECT_EQ(std::string(kDummy).size(), 100u);
}

// The size text by unit, at the edges of the units; the files are sparse.
struct SizeCase {
  std::uint64_t size;
  const char* byte_text;
  const char* kb_text;
  const char* mb_text;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class DummySizes : public MakeDummyFilesTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(DummySizes, NameTheSizeInEachUnit) {
  const SizeCase& c = GetParam();
  const std::string file = dir.Write("movie.avi", "");
  fs::resize_file(file, c.size);
  const std::vector<std::string> files = {file};
  struct UnitCase {
    SizeUnit unit;
    const char* text;
  };
  for (const UnitCase& u : {UnitCase{SizeUnit::Byte, c.byte_text},
                            UnitCase{SizeUnit::KB, c.kb_text}, UnitCase{SizeUnit::MB, c.mb_text}}) {
    FakeServices fresh;
    DummyNaming naming;
    naming.unit = u.unit;
    EXPECT_EQ(MakeDummyFiles(fresh, files, naming), Outcome::Done);
    const std::string name = "movie.avi (" + std::string(u.text) + ").txt";
    EXPECT_EQ(fresh.lines, (std::vector<std::string>{name, "終了しました"}));
    EXPECT_EQ(TempDir::Read(dir / name), kDummy) << name;
  }
  EXPECT_EQ(Names(dir.path()).size(), 4u);  // the file and its three dummies
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DummySizes,
    testing::Values(SizeCase{0, "0", "0KB", "0MB"}, SizeCase{1023, "1,023", "0KB", "0MB"},
                    SizeCase{1048575, "1,048,575", "1,023KB", "0MB"},
                    SizeCase{1234567, "1,234,567", "1,205KB", "1MB"},
                    SizeCase{5000000000, "5,000,000,000", "4,882,812KB", "4,768MB"}));

// Prefix and extension as typed, around the file's whole name; ":" and "\"
// are plain characters of a file name here.
struct NamingCase {
  const char* prefix;
  const char* extension;
  const char* file_name;
  const char* dummy_name;
  const char* log_line;  // control characters escaped
};
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.dummy_name; }

class DummyNames : public MakeDummyFilesTest, public testing::WithParamInterface<NamingCase> {};

TEST_P(DummyNames, FollowsTheOptions) {
  const NamingCase& c = GetParam();
  const std::string file = dir.Write(c.file_name, "12345");
  const DummyNaming naming{c.prefix, c.extension, SizeUnit::Byte};

  EXPECT_EQ(MakeDummyFiles(ui, std::vector<std::string>{file}, naming), Outcome::Done);

  EXPECT_EQ(ui.lines, (std::vector<std::string>{c.log_line, "終了しました"}));
  EXPECT_EQ(TempDir::Read(dir / c.dummy_name), kDummy);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{c.file_name, c.dummy_name}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DummyNames,
    testing::Values(
        NamingCase{"", "", "a.bin", "a.bin (5)", "a.bin (5)"},
        NamingCase{"ダミー_", ".txt", "映画.avi", "ダミー_映画.avi (5).txt",
                   "ダミー_映画.avi (5).txt"},
        NamingCase{"", ".txt", "a:b\\c.bin", "a:b\\c.bin (5).txt", "a:b\\c.bin (5).txt"},
        NamingCase{"x:\\", ".\\e", "noext", "x:\\noext (5).\\e", "x:\\noext (5).\\e"},
        NamingCase{"", ".txt", "tab\there", "tab\there (5).txt", "tab\\x09here (5).txt"}));

// A walked folder: each dummy file lands in its own file's folder, and the
// process's current folder is left alone.
TEST_F(MakeDummyFilesTest, EachDummyGoesBesideItsFile) {
  fs::create_directories(dir / "sub/deeper");
  const std::vector<std::string> files = {dir.Write("a", "1"), dir.Write("sub/b", "22"),
                                          dir.Write("sub/deeper/c", "333")};
  ui.lines = {"前の行"};

  EXPECT_EQ(MakeDummyFiles(ui, files, {}), Outcome::Done);

  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{"a (1).txt", "b (2).txt", "c (3).txt", "終了しました"}));
  EXPECT_TRUE(ui.boxes.empty());  // a run that made every dummy ends without one
  EXPECT_EQ(ui.clear_calls, 1);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a", "a (1).txt", "sub"}));
  EXPECT_EQ(Names(dir / "sub"), (std::set<std::string>{"b", "b (2).txt", "deeper"}));
  EXPECT_EQ(Names(dir / "sub/deeper"), (std::set<std::string>{"c", "c (3).txt"}));
  EXPECT_EQ(ui.ProgressMax(), 3);
  EXPECT_EQ(ui.ProgressPosition(), 3);
  EXPECT_EQ(CurrentFolder(), cwd);
}

// Relative paths are taken against the current folder, as every path is.
TEST_F(MakeDummyFilesTest, RelativePathsAreTakenAgainstTheCurrentFolder) {
  fs::create_directories(dir / "sub");
  dir.Write("sub/b", "22");
  dir.Write("c", "333");
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const Outcome outcome = MakeDummyFiles(ui, std::vector<std::string>{"sub/b", "c"}, {});
  ASSERT_EQ(::chdir(cwd.c_str()), 0);

  EXPECT_EQ(outcome, Outcome::Done);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"b (2).txt", "c (3).txt", "終了しました"}));
  EXPECT_EQ(Names(dir / "sub"), (std::set<std::string>{"b", "b (2).txt"}));
  EXPECT_EQ(TempDir::Read(dir / "c (3).txt"), kDummy);
}

TEST_F(MakeDummyFilesTest, NoFilesWritesNothing) {
  ui.lines = {"前の行"};
  EXPECT_EQ(MakeDummyFiles(ui, std::vector<std::string>{}, {}), Outcome::Done);
  EXPECT_EQ(ui.lines, std::vector<std::string>{"終了しました"});
}

// A second run replaces the first run's dummy files with the same bytes.
TEST_F(MakeDummyFilesTest, RunningTwiceReplacesTheEarlierDummies) {
  const std::vector<std::string> files = {dir.Write("a", "1"), dir.Write("b", "22")};
  ASSERT_EQ(MakeDummyFiles(ui, files, {}), Outcome::Done);
  FakeServices again;
  EXPECT_EQ(MakeDummyFiles(again, files, {}), Outcome::Done);
  EXPECT_EQ(again.lines, ui.lines);
  EXPECT_EQ(TempDir::Read(dir / "a (1).txt"), kDummy);
  EXPECT_EQ(TempDir::Read(dir / "b (2).txt"), kDummy);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a", "a (1).txt", "b", "b (2).txt"}));
}

// A folder dropped again brings the first drop's dummies along: they get
// none of their own, whatever their names (the mark is the content), and a
// line counts them. A file of 100 other bytes is no dummy and gets one.
TEST_F(MakeDummyFilesTest, DummiesOfDummiesAreNotMade) {
  const std::vector<std::string> first = {dir.Write("a", "1"), dir.Write("b", "22")};
  ASSERT_EQ(MakeDummyFiles(ui, first, {}), Outcome::Done);
  fs::rename(dir / "b (2).txt", dir / "renamed");
  std::string near(kDummy);
  near[50] = '#';
  const std::vector<std::string> again = {dir / "a", dir / "a (1).txt", dir / "b", dir / "renamed",
                                          dir.Write("near", near)};

  FakeServices second;
  EXPECT_EQ(MakeDummyFiles(second, again, {}), Outcome::Done);
  EXPECT_EQ(second.lines, (std::vector<std::string>{
                              "a (1).txt", "b (2).txt", "near (100).txt",
                              "ドロップしたダミーファイル2個は対象外にしました", "終了しました"}));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a", "a (1).txt", "b", "b (2).txt", "renamed",
                                                      "near", "near (100).txt"}));
  EXPECT_EQ(second.ProgressPosition(), 5);
}

// Only an earlier dummy is replaced. Anything else under the dummy's name
// is the user's: it stays, the log says so, the other files still get
// theirs and the run does not count as done.
TEST_F(MakeDummyFilesTest, AFileOfTheUsersUnderTheNameIsKept) {
  const std::vector<std::string> files = {dir.Write("a", "1"), dir.Write("b", "22"),
                                          dir.Write("c", "333"), dir.Write("d", "4444")};
  dir.Write("a (1).txt", "notes of the user");
  std::string hundred(kDummy);
  hundred[50] = '#';
  dir.Write("b (2).txt", hundred);
  fs::create_directory(dir / "c (3).txt");
  fs::create_symlink(dir / "a", dir / "d (4).txt");

  EXPECT_EQ(MakeDummyFiles(ui, files, {}), Outcome::Refused);

  const auto kept = [](const std::string& name) {
    return "「" + name + "」と同じ名前のファイルがあるため、作成しませんでした";
  };
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{kept("a (1).txt"), kept("b (2).txt"), kept("c (3).txt"),
                                      kept("d (4).txt"), "終了しました"}));
  EXPECT_EQ(TempDir::Read(dir / "a (1).txt"), "notes of the user");
  EXPECT_EQ(TempDir::Read(dir / "b (2).txt"), hundred);
  EXPECT_TRUE(fs::is_directory(dir / "c (3).txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "d (4).txt"));
  EXPECT_EQ(TempDir::Read(dir / "a"), "1");
  EXPECT_EQ(ui.ProgressPosition(), 4);
}

// A "/" would send the dummy into another folder and a zero byte would cut
// its name short: such options write nothing at all.
TEST_F(MakeDummyFilesTest, OptionsThatWouldLeaveTheFolderAreRefused) {
  fs::create_directory(dir / "sub");
  const std::vector<std::string> files = {dir.Write("sub/a", "1")};
  struct Options {
    std::string prefix;
    std::string extension;
  };
  for (const Options& o :
       {Options{"../", ".txt"}, Options{"", "/x"}, Options{"", std::string(".t\0x", 4)},
        Options{std::string("\0", 1), ""}}) {
    FakeServices fresh;
    const DummyNaming naming{o.prefix, o.extension, SizeUnit::Byte};
    EXPECT_EQ(MakeDummyFiles(fresh, files, naming), Outcome::Refused);
    EXPECT_EQ(fresh.lines, std::vector<std::string>{
                               "先頭の文字列か拡張子に、ファイル名に使えない文字があります"});
  }
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"sub"});
  EXPECT_EQ(Names(dir / "sub"), std::set<std::string>{"a"});
}

// The abort button is looked at before every file: the dummies before it
// stay, no later file gets one, and the run ends as aborted.
TEST_F(MakeDummyFilesTest, TheAbortButtonStopsBetweenFiles) {
  const std::vector<std::string> files = {dir.Write("a", "1"), dir.Write("b", "22"),
                                          dir.Write("c", "333")};
  ui.abort_at_look = 3;
  EXPECT_EQ(MakeDummyFiles(ui, files, {}), Outcome::Aborted);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"a (1).txt", "b (2).txt", "中止しました"}));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a", "a (1).txt", "b", "b (2).txt", "c"}));
}

// A file whose dummy cannot be made (gone since it was collected, a FIFO, a
// name that would grow past the file system's limit) is named with the
// reason, and the run goes on: the files after it get their dummies, and
// the run ends as failed, with "終了しました" and a box that says how many
// files failed. No partial file is left.
TEST_F(MakeDummyFilesTest, AFileThatFailsIsNamedAndTheRunGoesOn) {
  const std::string a = dir.Write("a", "1");
  const std::string z = dir.Write("z", "z");
  const std::string long_name = dir.Write(std::string(250, 'L'), "1");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {dir / "missing", "ファイルが見つかりません"},
      {long_name, "ファイル名が長すぎます"},
      {dir / "pipe", "「" + dir / "pipe" + "」は通常のファイルではありません"},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "z (1).txt");
    FakeServices fresh;
    EXPECT_EQ(MakeDummyFiles(fresh, std::vector<std::string>{a, c.path, z}, {}), Outcome::Failed)
        << c.reason;
    EXPECT_EQ(fresh.lines,
              (std::vector<std::string>{
                  "a (1).txt",
                  "「" + c.path + "」のダミーファイルを作成できませんでした（" + c.reason + "）",
                  "z (1).txt", "終了しました"}));
    EXPECT_EQ(TempDir::Read(dir / "a (1).txt"), kDummy);
    EXPECT_EQ(TempDir::Read(dir / "z (1).txt"), kDummy);
    EXPECT_EQ(fresh.ProgressPosition(), 3);
    ASSERT_EQ(fresh.boxes.size(), 1u) << c.reason;
    EXPECT_EQ(fresh.boxes[0].text,
              "3個中1個のファイルを処理できませんでした。それぞれの理由はログにあります");
    EXPECT_EQ(fresh.boxes[0].kind, MsgKind::Warning);
  }
  for (const std::string& name : Names(dir.path()))
    EXPECT_EQ(name.find(".zkzk-part-"), std::string::npos) << name;
}

}  // namespace
}  // namespace zk
