/*
 * Checks the functions that split a path into folder, name and extension, and the one that swaps
 * the extension, on plain strings without touching a disk. In each row folder and name joined give
 * the path back, so the folder keeps its last separator.
 */
#include "system/path.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(PathParts, FoundFromTheEnd) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"/a/b/movie.avi", "/a/b/", "movie.avi", ".avi"},
      {"/a/b/archive.tar.gz", "/a/b/", "archive.tar.gz", ".gz"},
      {"/a/y.zkr/README", "/a/y.zkr/", "README", ""},
      {"x.ZKC", "", "x.ZKC", ".ZKC"},
#ifdef _WIN32
      // As Windows users write them: "\", drives and shares.
      {"C:\\a\\b.txt", "C:\\a\\", "b.txt", ".txt"},
      {"C:b.txt", "C:", "b.txt", ".txt"},
      {"\\\\server\\share/x.zkc", "\\\\server\\share/", "x.zkc", ".zkc"},
      {"a/b\\c", "a/b\\", "c", ""},
#else
      {"/a/c:d\\e.txt", "/a/", "c:d\\e.txt", ".txt"},  // ":" and "\" are ordinary
#endif
      {"/a/.hidden", "/a/", ".hidden", ".hidden"},
      {"/a/b/", "/a/b/", "", ""},
      {"/表.bin", "/", "表.bin", ".bin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
}

// Only the last dot of the name counts, so ".avi" inside the first name stays. A dot in a folder
// is none of the name's: "/d.x/README" gains an extension and keeps "/d.x/".
TEST(PathParts, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("/d/[ZKZK] m.avi (1).zkc", ".zkr"), "/d/[ZKZK] m.avi (1).zkr");
  EXPECT_EQ(ChangeFileExt("/d.x/README", ".zkr"), "/d.x/README.zkr");
}

}  // namespace
}  // namespace zk
