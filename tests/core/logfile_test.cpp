#include "core/logfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"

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

// A line that CP932 would give back changed (an em dash comes back as a
// horizontal bar, a yen sign as a backslash) keeps the log in UTF-8, so
// that a list saved so names its files as they are.
TEST(SaveLogFile, Utf8WhenCp932WouldChangeALine) {
  TempDir dir;
  std::string path = dir / "log.txt";
  SaveLogFile(path, {"表示", "Chapter 1 \u2014 Intro.txt", "price\u00A5100.txt"});
  EXPECT_EQ(TempDir::Read(path), "表示\r\nChapter 1 \u2014 Intro.txt\r\nprice\u00A5100.txt\r\n");
}

TEST(SaveLogFile, UncreatableFileRaises) {
  TempDir dir;
  EXPECT_THROW(SaveLogFile(dir / "missing/log.txt", {"x"}), Error);
}

// A save that fails (a full disk at its write, or at the flush) leaves the
// older file of the name as it was, and nothing else in the folder.
TEST(SaveLogFile, AFailedSaveKeepsTheOlderFile) {
  TempDir dir;
  const std::string path = dir.Write("log.txt", "the older log");
  for (const FileOp op : {FileOp::Write, FileOp::Sync}) {
    SCOPED_TRACE(op == FileOp::Write ? "write" : "flush");
    FileFaults faults;
    faults.Arm(op, 1, FileFault::DiskFull);
    EXPECT_THROW(SaveLogFile(path, {"a new line"}, &faults), Error);
    EXPECT_EQ(TempDir::Read(path), "the older log");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace zk
