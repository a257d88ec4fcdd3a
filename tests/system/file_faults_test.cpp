#include "system/file_faults.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_message.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"

namespace zk {
namespace {

using test::MessageOf;
using test::TempDir;

// The seam fails the n-th call of a kind, counted over every file opened
// with it, as the system would fail it; files opened without it are not
// counted.
TEST(FileFaults, FailTheArmedCallOfItsFilesOnly) {
  TempDir dir;
  const std::string path = dir.Write("f.bin", "abcdef");
  FileFaults faults;
  faults.Arm(FileOp::Read, 3, FileFault::BadSector);
  File first = File::OpenRead(path, &faults);
  // Another file: one opened for writing would be locked out by `first`.
  File second = File::OpenReadWrite(dir.Write("g.bin", "abcdef"), &faults);
  File plain = File::OpenRead(path);
  char byte;
  first.Read(&byte, 1);
  plain.Read(&byte, 1);
  second.Read(&byte, 1);
#ifdef _WIN32
  constexpr const char* kBadSectorText = "I/O エラー (23)";  // ERROR_CRC
#else
  constexpr const char* kBadSectorText = "I/O エラー (5)";  // EIO
#endif
  EXPECT_EQ(MessageOf([&] { first.Read(&byte, 1); }), kBadSectorText);
  second.Read(&byte, 1);
  second.Write("x", 1);
  second.Sync();
  EXPECT_EQ(faults.Calls(FileOp::Read), 4u);
  EXPECT_EQ(faults.Calls(FileOp::Write), 1u);
  EXPECT_EQ(faults.Calls(FileOp::Sync), 1u);

  // Each kind fails its own way; a copy counts on from where it was.
  FileFaults full;
  full.Arm(FileOp::Write, 2, FileFault::DiskFull);
  File written = File::OpenReadWrite(dir.Write("h.bin", ""), &full);
  written.Write("a", 1);
  FileFaults copy = full;
  EXPECT_EQ(MessageOf([&] { written.Write("b", 1); }), FileFaultText(FileFault::DiskFull));
  EXPECT_EQ(copy.Calls(FileOp::Write), 1u);
  EXPECT_EQ(copy.Fails(FileOp::Write), FileFault::DiskFull);
}

}  // namespace
}  // namespace zk
