#include "core/folders_below.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::TempDir;

std::shared_ptr<const Folder> FolderOf(const FoldersBelow::Way& way) {
  const auto* folder = std::get_if<std::shared_ptr<const Folder>>(&way);
  return folder != nullptr ? *folder : nullptr;
}

// A way asked for again is the folder entered before, whatever happened on
// the disk meanwhile, as long as it is kept; so is why a way could not be
// entered. Beyond its capacity the oldest way is entered anew.
TEST(FoldersBelow, KeepsTheLatestWaysAndWhyOneFailed) {
#ifdef _WIN32
  GTEST_SKIP() << "under wine a folder handle does not follow its folder renamed";
#endif
  TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  dir.Write("a/f", "x");
  const Folder top = Folder::Holding(dir / "x");
  FoldersBelow kept(2);

  const std::shared_ptr<const Folder> a = FolderOf(kept.Enter(top, "a/"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(FileExists(*a, "f"));
  const FoldersBelow::Way missing = kept.Enter(top, "c/");
  ASSERT_TRUE(std::holds_alternative<Failure>(missing));
  EXPECT_EQ(std::get<Failure>(missing).kind, Failure::Kind::Missing);

  std::filesystem::rename(dir / "a", dir / "moved");
  std::filesystem::create_directories(dir / "c");
  EXPECT_EQ(FolderOf(kept.Enter(top, "a/")), a);  // the folder held, now "moved"
  EXPECT_TRUE(std::holds_alternative<Failure>(kept.Enter(top, "c/")));
  // Another base folder is another way.
  const Folder moved = Folder::Holding(dir / "moved/x");
  EXPECT_FALSE(FolderOf(kept.Enter(moved, "a/")));

  // The ways since have pushed "a/" and "c/" out: both are entered anew and
  // find what is there now.
  ASSERT_TRUE(FolderOf(kept.Enter(top, "b/")));
  EXPECT_FALSE(FolderOf(kept.Enter(top, "a/")));
  EXPECT_TRUE(FolderOf(kept.Enter(top, "c/")));
  // The folder a caller holds stays open when it is no longer kept.
  EXPECT_TRUE(FileExists(*a, "f"));
}

// Threads that ask for the same ways at once all get the one folder kept.
TEST(FoldersBelow, ThreadsShareTheFoldersKept) {
  TempDir dir;
  for (const char* way : {"a", "b", "c"}) std::filesystem::create_directories(dir / way);
  const Folder top = Folder::Holding(dir / "x");
  FoldersBelow kept(3);
  std::vector<std::shared_ptr<const Folder>> found(8 * 3);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t w = 0; w < 3; ++w)
        found[t * 3 + w] = FolderOf(kept.Enter(top, std::string(1, static_cast<char>('a' + w))));
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < found.size(); ++i) {
    ASSERT_TRUE(found[i]);
    EXPECT_EQ(found[i], found[i % 3]) << i;
  }
}

}  // namespace
}  // namespace zk
