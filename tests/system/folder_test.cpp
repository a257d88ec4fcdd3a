#include "system/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/error_message.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::MessageOf;
using test::TempDir;

// Names are taken against the folder held open, however the folder is
// renamed meanwhile; an absolute name ignores it, and the folder of a bare
// name is the current one.
TEST(Folder, NamesAreTakenAgainstTheFolderHeld) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  dir.Write("sub/a.bin", "abc");
  std::filesystem::create_directory(dir / "sub/inner");
  const Folder folder = Folder::Holding(dir / "sub/a.bin");
  EXPECT_EQ(folder.Path(), dir / "sub/");
  EXPECT_EQ(folder.PathOf("a.bin"), dir / "sub/a.bin");
  EXPECT_EQ(folder.PathOf("/x/a.bin"), "/x/a.bin");
  std::filesystem::rename(dir / "sub", dir / "moved");

  EXPECT_EQ(File::OpenRead(folder, "a.bin").Size(), 3);
  EXPECT_TRUE(FileExists(folder, "a.bin"));
  EXPECT_TRUE(IsRegularFile(folder, "a.bin"));
  EXPECT_FALSE(FileExists(folder, "inner"));
  EXPECT_TRUE(FolderExists(folder, "inner"));
  EXPECT_FALSE(FolderExists(folder, "a.bin"));
  EXPECT_TRUE(SameFile(folder, "a.bin", Folder(), dir / "moved/a.bin"));
  EXPECT_TRUE(SameFile(folder, dir / "moved/a.bin", Folder(), dir / "moved/a.bin"));
  EXPECT_FALSE(FileExists(folder, "missing"));
  EXPECT_EQ(MessageOf([&] { File::OpenStream(folder, "missing", File::Mode::Read); }),
            "ファイル missing は開けません");

  const Folder current = Folder::Holding("bare.bin");
  EXPECT_EQ(current.Path(), "");
  EXPECT_TRUE(SameFile(current, ".", Folder(), CurrentFolder()));
  EXPECT_EQ(MessageOf([&] { Folder::Holding(dir / "missing/a.bin"); }), "ファイルが見つかりません");
}

// A folder below is entered one part at a time without following a link;
// what stops the way is told by its kind, with the system's text.
TEST(Folder, OpenBelowTellsWhatStopsTheWay) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a/b");
  dir.Write("a/b/f", "x");
  dir.Write("file", "x");
  std::filesystem::create_directory_symlink(dir / "a", dir / "folder-link");
  std::filesystem::create_symlink(dir / "file", dir / "file-link");
  const Folder top = Folder::Holding(dir / "x");
  using Kind = Failure::Kind;
  struct Case {
    const char* way;
    const char* path;  // of the folder found, below `top`; null when none is
    Kind kind;
  };
  const Case cases[] = {
      {"a/b", "a/b/", Kind::Other},
      {"a/./b//", "a/./b//", Kind::Other},
      {"", "", Kind::Other},  // the folder itself
      {"missing/b", nullptr, Kind::Missing},
      {"file/b", nullptr, Kind::NotAFolder},
      {"a/b/f", nullptr, Kind::NotAFolder},
      {"folder-link/b", nullptr, Kind::LinkOnTheWay},
      {"a/../folder-link", nullptr, Kind::LinkOnTheWay},
      {"file-link", nullptr, Kind::LinkOnTheWay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    std::variant<Folder, Failure> below = Folder::OpenBelow(top, c.way);
    if (c.path != nullptr) {
      ASSERT_TRUE(std::holds_alternative<Folder>(below));
      const Folder& found = std::get<Folder>(below);
      EXPECT_EQ(found.Path(), dir / c.path);
      EXPECT_EQ(FileExists(found, "f"), std::string(c.way).starts_with("a/"));
    } else {
      ASSERT_TRUE(std::holds_alternative<Failure>(below));
      const Failure& failure = std::get<Failure>(below);
      EXPECT_EQ(failure.kind, c.kind);
      EXPECT_EQ(failure.text,
                c.kind == Kind::LinkOnTheWay ? "I/O エラー (40)" : "ファイルが見つかりません");
    }
  }
  // No right to search a folder on the way (root has every right).
  if (::geteuid() != 0) {
    std::filesystem::create_directories(dir / "closed/inner");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);
    std::variant<Folder, Failure> below = Folder::OpenBelow(top, "closed/inner");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0755), 0);
    ASSERT_TRUE(std::holds_alternative<Failure>(below));
    EXPECT_EQ(std::get<Failure>(below).kind, Kind::NoAccess);
    EXPECT_EQ(std::get<Failure>(below).text, "ファイルへのアクセスが拒否されました");
  }
}

}  // namespace
}  // namespace zk
