#include "core/logfile.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TempDir;

TEST(SaveLogFile, Cp932WithCrLfWhenEveryLineHasAForm) {
  TempDir dir;
  std::string path = dir.Write("log.txt", "old content that is longer than the new one");
  SaveLogFile(path, {"表示", "", "ok"});
  EXPECT_EQ(TempDir::Read(path), std::string("\x95\x5C\x8E\xA6\r\n\r\nok\r\n"));
}

TEST(SaveLogFile, Utf8WhenALineLacksACp932Form) {
  TempDir dir;
  std::string path = dir / "log.txt";
  SaveLogFile(path, {"表示", "café"});
  EXPECT_EQ(TempDir::Read(path), "表示\r\ncafé\r\n");
}

TEST(SaveLogFile, UncreatableFileRaises) {
  TempDir dir;
  EXPECT_THROW(SaveLogFile(dir / "missing/log.txt", {"x"}), Error);
}

}  // namespace
}  // namespace zk
