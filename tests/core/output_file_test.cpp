/*
 * Checks that output is written under a temporary name and reaches its target only through Commit.
 * Each test uses its own TempDir and judges the outcome from the disk. The inner blocks destroy
 * the OutputFile before the folder is listed, so what its destructor leaves behind counts too.
 */
#include "core/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/error.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TempDir;

// Sorted because directory_iterator gives entries in no set order.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OutputFile, TakesItsNameOnlyWhenCommitted) {
  TempDir dir;
  const std::string target = dir.Write("out.txt", "older");
  {
    OutputFile out(target);
    out.file().Write("newer", 5);
    EXPECT_EQ(TempDir::Read(target), "older");
    // A search with rfind from position 0 can match only there, so 0 means the name starts with
    // the prefix.
    EXPECT_EQ(
        std::filesystem::path(out.TemporaryPath()).filename().string().rfind(".zkzk-part-", 0), 0u);
    out.Commit();
  }
  EXPECT_EQ(TempDir::Read(target), "newer");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // 0044 holds the read bits of group and others: 0644 & 0044 is nonzero, 0600 & 0044 is 0.
  EXPECT_NE(st.st_mode & 0044, 0u) << "created with the usual permissions, not mkstemp's 0600";
}

TEST(OutputFile, LeftUncommittedLeavesTheOlderFileAndNoTrace) {
  TempDir dir;
  const std::string target = dir.Write("out.txt", "older");
  try {
    OutputFile out(target);
    out.file().Write("partial", 7);
    // Unwinding destroys `out` without a Commit, as a failure halfway through writing would.
    throw Error("ディスクがいっぱいです");
  } catch (const Error&) {
  }
  EXPECT_EQ(TempDir::Read(target), "older");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
  {
    OutputFile out(dir / "new.txt");
    out.Discard();
  }
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
}

// In a folder held open, the file is made and named there, wherever the
// folder has moved meanwhile.
TEST(OutputFile, InAFolderHeldOpen) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  {
    // "x" is never created; the path only serves to hold its folder, "sub".
    OutputFile out(Folder::Holding(dir / "sub/x"), "out.txt");
    out.file().Write("data", 4);
    std::filesystem::rename(dir / "sub", dir / "moved");
    out.Commit();
  }
  EXPECT_EQ(TempDir::Read(dir / "moved/out.txt"), "data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "moved"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(OutputFile, ANameTooLongFailsBeforeAnythingIsWritten) {
  TempDir dir;
  try {
    // One byte over the usual limit of 255 for a file name.
    OutputFile out(dir / std::string(256, 'a'));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "ファイル名が長すぎます");
  }
  EXPECT_TRUE(Names(dir).empty());
  EXPECT_THROW(OutputFile(dir / "no/such/folder.txt"), Error);
}

}  // namespace
}  // namespace zk
