#include "system/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/error_message.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::MessageOf;
using test::TempDir;

TEST(FileErrors, RaisedByTheRoutines) {
  TempDir dir;
  std::string missing = dir / "missing.bin";
  EXPECT_EQ(MessageOf([&] { File::OpenRead(missing); }), "ファイルが見つかりません");
  EXPECT_EQ(MessageOf([&] { File::Create(dir / "no/such/folder.bin"); }),
            "ファイルが見つかりません");
  EXPECT_EQ(MessageOf([&] { File::OpenStream(missing, File::Mode::Read); }),
            "ファイル " + missing + " は開けません");
  // A name shows escaped, as in the log: it cannot reach a terminal raw.
  EXPECT_EQ(MessageOf([&] { File::OpenStream(dir / "a\x1B[2J", File::Mode::Read); }),
            "ファイル " + dir / "a\\x1B[2J" + " は開けません");
  // A folder is no file to read.
  EXPECT_EQ(MessageOf([&] { File::OpenRead(dir.path()); }), "I/O エラー (21)");

  std::string four = dir.Write("four.bin", "abcd");
  File file = File::OpenRead(four);
  char buffer[8];
  EXPECT_EQ(MessageOf([&] { file.Read(buffer, 5); }), "ファイルの末尾以降を読み込みました");
  // Writing to a file opened for reading fails with the system's code.
  EXPECT_EQ(MessageOf([&] { file.Write("x", 1); }), "I/O エラー (9)");
}

// Only regular files are read or written: a device, a FIFO (which must not
// block the open) or a link to one is refused by name; a link to a regular
// file is followed.
TEST(FileErrors, OnlyRegularFilesOpen) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir / "null-link");
  for (const std::string& path : {std::string("/dev/null"), fifo, dir / "null-link"}) {
    EXPECT_EQ(MessageOf([&] { File::OpenRead(path); }), NotRegularFileText(path)) << path;
    EXPECT_EQ(MessageOf([&] { File::OpenReadWrite(path); }), NotRegularFileText(path)) << path;
    EXPECT_FALSE(IsRegularFile(path)) << path;
  }
  EXPECT_EQ(NotRegularFileText("/dev/null"), "「/dev/null」は通常のファイルではありません");
  const std::string file = dir.Write("f.bin", "abc");
  std::filesystem::create_symlink(file, dir / "file-link");
  EXPECT_EQ(File::OpenRead(dir / "file-link").Size(), 3);
  EXPECT_TRUE(IsRegularFile(dir / "file-link"));
  EXPECT_TRUE(SameFile(file, dir / "file-link"));
  EXPECT_FALSE(SameFile(file, fifo));
  EXPECT_FALSE(SameFile(file, dir / "missing"));
}

TEST(File, ReadWriteSeekSizeTruncate) {
  TempDir dir;
  File file = File::Create(dir / "f.bin");
  file.Write("hello world", 11);
  EXPECT_EQ(file.Size(), 11);
  EXPECT_EQ(file.Position(), 11);
  file.Seek(6);
  char word[5];
  file.Read(word, 5);
  EXPECT_EQ(std::string(word, 5), "world");
  // Writing past the end makes the file longer; 64-bit positions work.
  file.Seek(std::int64_t{5} << 30);
  file.Write("!", 1);
  EXPECT_EQ(file.Size(), (std::int64_t{5} << 30) + 1);
  file.Seek(5);
  file.Truncate();
  EXPECT_EQ(file.Size(), 5);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(TempDir::Read(dir / "f.bin"), "hello");
  // Create replaces an existing file's content.
  File::Create(dir / "f.bin").Close();
  EXPECT_EQ(TempDir::Read(dir / "f.bin"), "");
}

// Opens that read share a file; an open that writes has it alone. The
// locks belong to each open, so two opens in one process meet them as two
// processes would. An open turned away raises FileInUse naming the file,
// before anything of the file is read or written (an open that empties the
// file leaves it whole), and once the holder closes the file opens again.
TEST(FileLocks, ReadersShareAWriterIsAlone) {
  TempDir dir;
  const std::string path = dir.Write("a.bin", "abc");
  const std::string busy = "「" + path + "」は別の処理で使用中です";
  using Open = std::function<File()>;
  const Open read = [&] { return File::OpenRead(path); };
  const Open write = [&] { return File::OpenReadWrite(path); };
  const Open create = [&] { return File::Create(path); };
  const Open stream_read = [&] { return File::OpenStream(path, File::Mode::Read); };
  const Open stream_create = [&] { return File::OpenStream(path, File::Mode::Create); };
  struct Case {
    const char* name;
    const Open& holder;
    const Open& second;
    bool shared;
  };
  const Case cases[] = {
      {"read, read", read, read, true},
      {"read, stream read", read, stream_read, true},
      {"read, write", read, write, false},
      {"read, create", read, create, false},
      {"read, stream create", read, stream_create, false},
      {"write, read", write, read, false},
      {"write, stream read", write, stream_read, false},
      {"write, write", write, write, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File holder = c.holder();
    if (c.shared) {
      EXPECT_TRUE(c.second().IsOpen());
    } else {
      try {
        c.second();
        ADD_FAILURE() << "opened";
      } catch (const FileInUse& e) {
        EXPECT_EQ(e.what(), busy);
      }
      EXPECT_EQ(TempDir::Read(path), "abc");
    }
    holder.Close();
    EXPECT_TRUE(c.second().IsOpen());
    dir.Write("a.bin", "abc");
  }

  // A name taken against a folder is shown with the folder.
  const File holder = File::OpenRead(path);
  EXPECT_EQ(MessageOf([&] { File::OpenReadWrite(Folder::Holding(path), "a.bin"); }), busy);
}

// ReadAt reads where it is told and leaves the position alone; like Read it
// takes exactly what it asks for or raises.
TEST(File, ReadAtLeavesThePositionAlone) {
  TempDir dir;
  File file = File::OpenRead(dir.Write("f.bin", "hello world"));
  file.Seek(2);
  char word[5];
  file.ReadAt(6, word, 5);
  EXPECT_EQ(std::string(word, 5), "world");
  EXPECT_EQ(file.Position(), 2);
  EXPECT_EQ(MessageOf([&] { file.ReadAt(8, word, 5); }), "ファイルの末尾以降を読み込みました");
  FileFaults faults;
  faults.Arm(FileOp::Read, 1, FileFault::BadSector);
  File failing = File::OpenRead(dir / "f.bin", &faults);
  EXPECT_EQ(MessageOf([&] { failing.ReadAt(0, word, 5); }), "I/O エラー (5)");
}

// Whether a file's bytes are in the page cache: every page of a short
// range is asked about; a long one is judged by stretches spread over it,
// which take in its first and its last MiB. Pages are dropped from the cache
// with posix_fadvise once written back; a file system that keeps its files
// in memory whatever one asks (tmpfs) cannot show an answer of no.
TEST(File, CachedTellsWhetherTheBytesAreInMemory) {
  TempDir dir;
  struct statfs where = {};
  if (::statfs((dir / "").c_str(), &where) == 0 && where.f_type == TMPFS_MAGIC)
    GTEST_SKIP() << "the temporary folder lies in memory";
  constexpr std::int64_t kMiB = 1 << 20;
  const auto written = [&](const std::string& name, std::int64_t size) {
    const std::string path = dir / name;
    File file = File::Create(path);
    const std::string mib(kMiB, 'z');
    for (std::int64_t at = 0; at < size; at += kMiB)
      file.Write(mib.data(), static_cast<std::size_t>(std::min(kMiB, size - at)));
    file.Sync();
    file.Close();
    return path;
  };
  // The pages go for every open of the file: the advice is given through
  // a descriptor of the test's own.
  const auto dropped = [](const std::string& path, std::int64_t offset, std::int64_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::posix_fadvise(fd, offset, length, POSIX_FADV_DONTNEED);
    ::close(fd);
    return File::OpenRead(path);
  };
  const std::string small = written("small", 3 * kMiB + 5);
  const std::string large = written("large", 80 * kMiB + 5);
  if (!File::OpenRead(small).Cached(3 * kMiB + 5) || !File::OpenRead(large).Cached(80 * kMiB + 5))
    GTEST_SKIP() << "the system tells nothing of the page cache here";
  EXPECT_TRUE(File::OpenRead(small).Cached(0));

  struct Case {
    const std::string* path;
    std::int64_t drop_at, drop_length, asked;
    bool cached;
  };
  // Whole stretches of 2 MiB go: the page cache holds a file in folios of
  // up to that size, and keeps a folio that is dropped in part.
  const Case cases[] = {
      {&small, 2 * kMiB, 2 * kMiB, 3 * kMiB + 5, false},
      {&small, 2 * kMiB, 2 * kMiB, kMiB, true},  // beyond the range asked about
      {&large, 0, 2 * kMiB, 80 * kMiB + 5, false},
      {&large, 78 * kMiB, 4 * kMiB, 80 * kMiB + 5, false},
      // Two MiB anywhere meet a stretch: the gaps between them are shorter.
      {&large, 40 * kMiB, 2 * kMiB, 80 * kMiB + 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << *c.path << " dropped at " << c.drop_at);
    // Read back whole first, so that each case starts from a cached file.
    TempDir::Read(*c.path);
    File file = dropped(*c.path, c.drop_at, c.drop_length);
    EXPECT_EQ(file.Cached(c.asked), c.cached);
  }
}

}  // namespace
}  // namespace zk
