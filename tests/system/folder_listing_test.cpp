/*
 * Builds small trees in a temporary folder and checks both outcomes of ListFolder, which returns a
 * variant: the entries with their folder and link flags, or a Failure whose kind says why nothing
 * could be listed.
 */
#include "system/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TempDir;

TEST(FolderListing, ShowsEveryKind) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a right that a Windows user lacks by default";
#endif
  TempDir dir;
  dir.Write("file", "");
  dir.Write(".hidden", "");
  std::filesystem::create_directory(dir / "sub");
  // The link points back at the folder being listed. It must come out as a link and not as a
  // folder, so a walk that descends on is_folder alone cannot circle through it.
  std::filesystem::create_directory_symlink(dir.path(), dir / "loop");
  auto listed = ListFolder(dir.path());
  const auto* entries = std::get_if<std::vector<FolderEntry>>(&listed);
  ASSERT_TRUE(entries);
  std::map<std::string, std::pair<bool, bool>> kinds;
  for (const FolderEntry& e : *entries) kinds[e.name] = {e.is_folder, e.is_link};
  EXPECT_EQ(kinds.size(), 4u);  // "." and ".." left out
  EXPECT_EQ(kinds["file"], std::make_pair(false, false));
  EXPECT_EQ(kinds[".hidden"], std::make_pair(false, false));
  EXPECT_EQ(kinds["sub"], std::make_pair(true, false));
  EXPECT_EQ(kinds["loop"], std::make_pair(false, true));
}

TEST(FolderListing, SaysWhyAFolderCannotBeListed) {
  TempDir dir;
  dir.Write("file", "");
  const auto kind_of = [](const std::string& path) {
    auto listed = ListFolder(path);
    const Failure* failure = std::get_if<Failure>(&listed);
    // A listing that succeeds gives Other, which neither expectation below accepts.
    return failure ? failure->kind : Failure::Kind::Other;
  };
  EXPECT_EQ(kind_of(dir / "missing"), Failure::Kind::Missing);
  EXPECT_EQ(kind_of(dir / "file"), Failure::Kind::NotAFolder);
}

}  // namespace
}  // namespace zk
