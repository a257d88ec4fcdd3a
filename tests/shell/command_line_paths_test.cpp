#include "shell/command_line_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

// Both front ends take paths from a command line as a file manager's drop
// carries them.
TEST(DropPathFromArgument, AsAFileManagerDropsThem) {
  struct Case {
    std::string arg;
    std::string current_folder;
    std::string path;
  };
  const Case cases[] = {
      {"/a/movie.avi", "/home/u", "/a/movie.avi"},
      {"movie.avi", "/home/u", "/home/u/movie.avi"},
      {"sub/x.zkr", "/home/u", "/home/u/sub/x.zkr"},
      {"./a//b/./c", "/home/u/", "/home/u/a/b/c"},
      // ".." stays: a link may stand before it.
      {"../x", "/home/u", "/home/u/../x"},
      // A trailing slash says "a folder"; the root stays the root.
      {"dir/", "/home/u", "/home/u/dir/"},
      {"/", "/home/u", "/"},
#ifdef _WIN32
      // As Windows users write them: drives, "\\" and shares, kept with "/"
      // between folders.
      {"movie.avi", "C:\\Users\\u", "C:/Users/u/movie.avi"},
      {"D:\\data\\.\\x.zkc", "C:\\Users\\u", "D:/data/x.zkc"},
      {"sub\\x.zkr", "C:\\Users\\u", "C:/Users/u/sub/x.zkr"},
      {"\\\\server\\share\\dir\\", "C:\\", "//server/share/dir/"},
      {"C:\\", "D:\\", "C:/"},
      {"/abs", "C:\\Users\\u", "/abs"},
#else
      {"//", "/home/u", "/"},
#endif
      // Names are bytes: not UTF-8, spaces and brackets all pass as given.
      {"\x83\x5f\x83\x7e.bin", "/d", "/d/\x83\x5f\x83\x7e.bin"},
      {"[ZKZK] a (1,000).zkc", "/d", "/d/[ZKZK] a (1,000).zkc"},
      // An empty argument names nothing.
      {"", "/d", ""},
      // No current folder known: relative names stay as given.
      {"movie.avi", "", "movie.avi"},
      {"/abs", "", "/abs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DropPathFromArgument(c.arg, c.current_folder), c.path) << c.arg;
}

}  // namespace
}  // namespace zk
