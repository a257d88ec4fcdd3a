#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "fileutil/fileutil.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/error.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

// Bytes that differ from one offset to the next, so that a cut in the wrong
// place or a shifted copy shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 257);
  return bytes;
}

class CutFileTailTest : public testing::Test {
 protected:
  CutFileTailTest() {
    // The log of an earlier run, which the cut adds to.
    ui.lines = {"前の行"};
  }
  FakeServices ui;
  TempDir dir;
};

struct CutCase {
  std::size_t size;
  std::uint32_t cut_kib;
  Outcome outcome;
  std::size_t size_after;
  const char* line;
};
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.size << " bytes, cut " << c.cut_kib << " KiB";
}

class CutSizes : public CutFileTailTest, public testing::WithParamInterface<CutCase> {};

// The question comes only for a file that the cut fits: its first line the
// designed one, which scripts look for, the file and the KiB on a line of
// their own. A smaller file is refused without a question.
TEST_P(CutSizes, KeepsTheHeadOrRefusesASmallerFileBeforeAsking) {
  const CutCase& c = GetParam();
  const std::string data = Pattern(c.size);
  const std::string path = dir.Write("f.bin", data);
  ui.box_answers = {MsgResult::Yes};

  EXPECT_EQ(CutFileTail(ui, path, c.cut_kib), c.outcome);

  if (c.outcome == Outcome::Refused) {
    EXPECT_TRUE(ui.boxes.empty());
  } else {
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "ファイルの末尾を削除します\r\n「" + path + "」の末尾 " +
                                    std::to_string(c.cut_kib) + " KiB");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
  }
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"前の行", c.line}));
  EXPECT_EQ(TempDir::Read(path), data.substr(0, c.size_after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutSizes,
    testing::Values(CutCase{262144, 256, Outcome::Done, 0, "カット完了"},
                    CutCase{262143, 256, Outcome::Refused, 262143, "ファイルが小さすぎます"},
                    CutCase{300000, 256, Outcome::Done, 300000 - 262144, "カット完了"},
                    CutCase{5000, 1, Outcome::Done, 5000 - 1024, "カット完了"},
                    CutCase{0, 1, Outcome::Refused, 0, "ファイルが小さすぎます"},
                    CutCase{16777216 + 1, 16384, Outcome::Done, 1, "カット完了"}));

TEST_F(CutFileTailTest, AnyAnswerButYesCutsNothing) {
  const std::string data = Pattern(300000);
  const std::string path = dir.Write("f.bin", data);
  for (MsgResult answer : {MsgResult::No, MsgResult::Cancel, MsgResult::Ok}) {
    FakeServices fresh;
    fresh.box_answers = {answer};
    EXPECT_EQ(CutFileTail(fresh, path, 256), Outcome::Cancelled);
    EXPECT_EQ(fresh.lines, std::vector<std::string>{kCancelledText});
    EXPECT_EQ(TempDir::Read(path), data);
  }
}

// Files of 2 GiB and more, sparse so that they take no room: the new end is
// computed from 64-bit sizes. Cut through 32 bits, 3 GiB would be a negative
// size and 4 GiB + 100 KiB a file of 100 KiB, too small for 256 KiB.
struct LargeCase {
  std::uint64_t size;
  std::uint32_t cut_kib;
};
void PrintTo(const LargeCase& c, std::ostream* os) {
  *os << c.size << " bytes, cut " << c.cut_kib << " KiB";
}

class LargeFiles : public CutFileTailTest, public testing::WithParamInterface<LargeCase> {};

TEST_P(LargeFiles, AreCutAtTheRightPlace) {
  const auto [size, cut_kib] = GetParam();
  const std::uint64_t new_end = size - std::uint64_t{cut_kib} * 1024;
  const std::string path = dir.Write("big.bin", "");
  fs::resize_file(path, size);
  {
    // The last byte that stays and the first that goes.
    std::fstream marks(path, std::ios::in | std::ios::out | std::ios::binary);
    marks.seekp(static_cast<std::streamoff>(new_end - 1));
    marks.write("KC", 2);
  }
  ui.box_answers = {MsgResult::Yes};

  EXPECT_EQ(CutFileTail(ui, path, cut_kib), Outcome::Done);

  EXPECT_EQ(fs::file_size(path), new_end);
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(new_end - 1));
  EXPECT_EQ(in.get(), 'K');
  EXPECT_EQ(in.get(), std::ifstream::traits_type::eof());
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeFiles,
                         testing::Values(LargeCase{std::uint64_t{3} << 30, 256},
                                         LargeCase{std::uint64_t{3} << 30, 16384},
                                         LargeCase{(std::uint64_t{4} << 30) + 100 * 1024, 256},
                                         LargeCase{std::uint64_t{2} << 30, 1}));

// A file that cannot be opened for writing fails with an error that names
// it and gives the system's reason, before anything changes and before the
// question; the log says that a file that is there is unchanged.
TEST_F(CutFileTailTest, AFailedOpenNamesTheFileAndChangesNothing) {
  const std::string data = Pattern(300000);
  const std::string read_only = dir.Write("read-only.bin", data);
  ::chmod(read_only.c_str(), 0444);
  fs::create_directory(dir / "folder");
  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {dir / "missing.bin", "ファイルが見つかりません"},
      {dir / "folder", "I/O エラー (21)"},
  };
  // The superuser writes to read-only files.
  if (::geteuid() != 0) cases.push_back({read_only, "ファイルへのアクセスが拒否されました"});

  for (const Case& c : cases) {
    FakeServices fresh;
    fresh.box_answers = {MsgResult::Yes};
    try {
      CutFileTail(fresh, c.path, 256);
      ADD_FAILURE() << c.path << " raised nothing";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "「" + c.path + "」に書き込めませんでした（" + c.message + "）")
          << c.path;
    }
    if (c.path == read_only)
      EXPECT_EQ(fresh.lines, std::vector<std::string>{"「" + read_only + "」は変更していません"});
    else
      EXPECT_TRUE(fresh.lines.empty()) << c.path;
    EXPECT_TRUE(fresh.boxes.empty()) << c.path;
  }
  EXPECT_EQ(TempDir::Read(read_only), data);
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

}  // namespace
}  // namespace zk
