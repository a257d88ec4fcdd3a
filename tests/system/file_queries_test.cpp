#include "system/file_queries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/error_message.h"
#include "support/temp_dir.h"
#include "system/error.h"

namespace zk {
namespace {

using test::MessageOf;
using test::TempDir;

TEST(FileQueries, ExistsRenameDelete) {
  TempDir dir;
  std::string a = dir.Write("a", "A");
  std::string b = dir.Write("b", "B");
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(FileExists(dir.path()));  // a folder is no file
  EXPECT_FALSE(FileExists(dir / "c"));
  // Renaming never replaces an existing file: the name is taken.
  EXPECT_EQ(RenameFile(a, b), Rename::NameTaken);
  EXPECT_EQ(TempDir::Read(a), "A");
  EXPECT_EQ(TempDir::Read(b), "B");
  EXPECT_EQ(RenameFile(a, dir / "c"), Rename::Done);
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(TempDir::Read(dir / "c"), "A");
  EXPECT_EQ(MessageOf([&] { (void)RenameFile(a, dir / "d"); }), "ファイルが見つかりません");
  DeleteFile(dir / "c");
  EXPECT_FALSE(FileExists(dir / "c"));
  EXPECT_EQ(MessageOf([&] { DeleteFile(dir / "c"); }), "ファイルが見つかりません");
}

// One look at a name: its kind and size, a link at its end followed or
// seen, nothing where nothing stands (a file in the way included), and the
// system's text where the look itself fails.
TEST(FileQueries, StatusOfEveryKind) {
  TempDir dir;
  dir.Write("file", "12345");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(dir / "file", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  using Kind = FileStatus::Kind;
  struct Case {
    std::string name;
    Links links;
    Kind kind;
  };
  const Case cases[] = {
      {"file", Links::Follow, Kind::RegularFile}, {"sub", Links::Follow, Kind::Folder},
      {"link", Links::Follow, Kind::RegularFile}, {"link", Links::DoNotFollow, Kind::Link},
      {"fifo", Links::Follow, Kind::Other},       {"missing", Links::Follow, Kind::Missing},
      {"file/x", Links::Follow, Kind::Missing},   {"missing/x", Links::DoNotFollow, Kind::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileStatus status = StatusOf(dir / c.name, c.links);
    EXPECT_EQ(status.kind, c.kind);
    EXPECT_EQ(status.failure, "");
    if (c.kind == Kind::RegularFile) {
      EXPECT_EQ(status.size, 5);
    }
  }
  const Folder folder = Folder::Holding(dir / "x");
  EXPECT_EQ(StatusOf(folder, "link").id, StatusOf(dir / "file").id);
  EXPECT_NE(StatusOf(folder, "link", Links::DoNotFollow).id, StatusOf(dir / "file").id);

  // A write shows in the times.
  const FileStatus before = StatusOf(dir / "file");
  ::usleep(20000);
  dir.Write("file", "1234");
  const FileStatus after = StatusOf(dir / "file");
  EXPECT_EQ(after.id, before.id);
  EXPECT_NE(after.modified, before.modified);
  EXPECT_NE(after.changed, before.changed);

  if (::geteuid() != 0) {  // root has every right
    std::filesystem::create_directory(dir / "closed");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);
    const FileStatus closed = StatusOf(dir / "closed/x");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0755), 0);
    EXPECT_EQ(closed.kind, Kind::Unreadable);
    EXPECT_EQ(closed.failure, "ファイルへのアクセスが拒否されました");
  }
}

TEST(FileQueries, CurrentFolderAndRealPath) {
  EXPECT_EQ(CurrentFolder(), std::filesystem::current_path().string());
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
  const std::string real = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ(RealPath(dir / "link/../sub/."), real + "/sub");
  EXPECT_FALSE(RealPath(dir / "missing"));

  // A current folder that was removed cannot be told, and says why.
  const std::string before = CurrentFolder();
  ASSERT_EQ(::chdir((dir / "sub").c_str()), 0);
  std::filesystem::remove(dir / "sub");
  Failure why;
  EXPECT_EQ(CurrentFolder(&why), "");
  EXPECT_EQ(why.kind, Failure::Kind::Missing);
  EXPECT_EQ(why.text, "ファイルが見つかりません");
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

}  // namespace
}  // namespace zk
