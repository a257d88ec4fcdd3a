#include "system/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TempDir;

// Opens for reading or writing show, through any name of the file, until
// they are told; a name with no file tells nothing.
TEST(FileWatch, TellsOpensThroughAnyName) {
  TempDir dir;
  const std::string path = dir.Write("watched", "x");
  std::filesystem::create_hard_link(path, dir / "other-name");
  FileWatch watch(path);
  EXPECT_FALSE(watch.Opened());
  TempDir::Read(dir / "other-name");
  EXPECT_TRUE(watch.Opened());
  EXPECT_FALSE(watch.Opened());
  dir.Write("watched", "y");
  EXPECT_TRUE(watch.Opened());
  dir.Write("unwatched", "z");
  EXPECT_FALSE(watch.Opened());

  FileWatch nothing(dir / "missing");
  EXPECT_FALSE(nothing.Opened());
}

}  // namespace
}  // namespace zk
