#include "shell/base_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The folder a drop's files are named from: the one dropped folder, or the
// deepest folder that holds every dropped item; what collects nothing
// counts for nothing.
TEST(BaseFolderTest, OfADrop) {
  TempDir temp;
  const std::string dir = fs::canonical(temp.path()).string();
  fs::create_directories(dir + "/set/sub");
  fs::create_directories(dir + "/other/deep/er");
  fs::create_directories(dir + "/empty");
  for (const char* file : {"set/a.txt", "set/b.txt", "set/sub/c.txt", "other/deep/er/d.txt"})
    temp.Write(file, "x");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::string base;
  };
  const std::vector<Case> cases = {
      {"one folder", {dir + "/set"}, dir + "/set/"},
      {"one folder named with its slash", {dir + "/set/"}, dir + "/set/"},
      {"one folder without files", {dir + "/empty"}, dir + "/empty/"},
      {"one file", {dir + "/set/a.txt"}, dir + "/set/"},
      {"files of one folder", {dir + "/set/b.txt", dir + "/set/a.txt"}, dir + "/set/"},
      {"a file and a folder beside it", {dir + "/set/a.txt", dir + "/set/sub"}, dir + "/set/"},
      {"two folders", {dir + "/set", dir + "/other"}, dir + "/"},
      {"a file deep in another folder",
       {dir + "/set/sub/c.txt", dir + "/other/deep/er/d.txt"},
       dir + "/"},
      {"a folder and a file inside it", {dir + "/set", dir + "/set/sub/c.txt"}, dir + "/"},
      {"what is not there counts for nothing",
       {dir + "/missing", dir + "/set", dir + "/other/missing"},
       dir + "/set/"},
      {"nothing there", {dir + "/missing"}, ""},
      {"nothing dropped", {}, ""},
      {"the root", {"/"}, "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseFolderOf(c.paths), c.base) << c.what;

  // Relative paths, as a command line without a known current folder
  // leaves them: their folder in common, or none.
  const std::string cwd = fs::current_path().string();
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  EXPECT_EQ(BaseFolderOf({"set/sub/c.txt", "set/a.txt"}), "set/");
  EXPECT_EQ(BaseFolderOf({"set", "other"}), "");
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

// Paths through ".." stay as given while their names below the base
// folder hold none; else every path is taken as it lies on the disk, so
// that no name leads out of the base folder. A link to a file keeps its
// own name.
TEST(BaseFolderTest, PathsThroughDotDot) {
  TempDir temp;
  const std::string dir = fs::canonical(temp.path()).string();
  fs::create_directories(dir + "/w/here");
  fs::create_directories(dir + "/a");
  temp.Write("a/f.txt", "x");
  fs::create_symlink(dir + "/a/f.txt", dir + "/w/link.txt");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<std::string> nameable;
  };
  const std::vector<Case> cases = {
      {"none", {dir + "/a", dir + "/w"}, {dir + "/a", dir + "/w"}},
      {"all at one depth", {dir + "/w/../a", dir + "/w/../w"}, {dir + "/w/../a", dir + "/w/../w"}},
      {"one folder", {dir + "/w/here/../../a"}, {dir + "/w/here/../../a"}},
      {"at different depths", {dir + "/w/../a", dir + "/w/here"}, {dir + "/a", dir + "/w/here"}},
      {"a link to a file",
       {dir + "/w/here/../link.txt", dir + "/w/here/../../a/f.txt"},
       {dir + "/w/link.txt", dir + "/a/f.txt"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameableDropPaths(c.paths), c.nameable) << c.what;
    const std::string base = BaseFolderOf(NameableDropPaths(c.paths));
    for (const std::string& path : NameableDropPaths(c.paths)) {
      const std::string item = path + "/";  // the one folder dropped is the base
      ASSERT_TRUE(item.starts_with(base)) << c.what;
      EXPECT_EQ(item.substr(base.size()).find(".."), std::string::npos) << c.what;
    }
  }
}

}  // namespace
}  // namespace zk
