#include "core/file.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/error.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TempDir;

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FileErrors, ErrnoTexts) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {
      {ENOENT, "ファイルが見つかりません"},
      {ENOTDIR, "ファイルが見つかりません"},
      {EACCES, "ファイルへのアクセスが拒否されました"},
      {EPERM, "ファイルへのアクセスが拒否されました"},
      {EROFS, "ファイルへのアクセスが拒否されました"},
      {ENOSPC, "ディスクがいっぱいです"},
      {EDQUOT, "ディスクがいっぱいです"},
      {EIO, "I/O エラー (5)"},
      {EISDIR, "I/O エラー (21)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrnoText(c.error), c.text) << c.error;
}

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
  EXPECT_EQ(MessageOf([&] { DeleteFile(missing); }), "ファイルが見つかりません");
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

TEST(File, ExistsRenameDelete) {
  TempDir dir;
  std::string a = dir.Write("a", "A");
  std::string b = dir.Write("b", "B");
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(FileExists(dir.path()));  // a folder is no file
  EXPECT_FALSE(FileExists(dir / "c"));
  // Renaming never replaces an existing file.
  EXPECT_THROW(RenameFile(a, b), Error);
  EXPECT_EQ(TempDir::Read(b), "B");
  RenameFile(a, dir / "c");
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(TempDir::Read(dir / "c"), "A");
  DeleteFile(dir / "c");
  EXPECT_FALSE(FileExists(dir / "c"));
}

// Names are taken against the folder held open, however the folder is
// renamed meanwhile; an absolute name ignores it, and the folder of a bare
// name is the current one.
TEST(Folder, NamesAreTakenAgainstTheFolderHeld) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  dir.Write("sub/a.bin", "abc");
  std::filesystem::create_directory(dir / "sub/inner");
  const Folder folder = Folder::Holding(dir / "sub/a.bin");
  std::filesystem::rename(dir / "sub", dir / "moved");

  EXPECT_EQ(File::OpenRead(folder, "a.bin").Size(), 3);
  EXPECT_TRUE(FileExists(folder, "a.bin"));
  EXPECT_TRUE(IsRegularFile(folder, "a.bin"));
  EXPECT_FALSE(FileExists(folder, "inner"));
  EXPECT_TRUE(FolderExists(folder, "inner"));
  EXPECT_FALSE(FolderExists(folder, "a.bin"));
  EXPECT_TRUE(SameFile(folder, "a.bin", Folder(), dir / "moved/a.bin"));
  EXPECT_TRUE(SameFile(folder, dir / "moved/a.bin", Folder(), dir / "moved/a.bin"));
  EXPECT_FALSE(FileExists(folder, "missing"));
  EXPECT_EQ(MessageOf([&] { File::OpenStream(folder, "missing", File::Mode::Read); }),
            "ファイル missing は開けません");

  const Folder current = Folder::Holding("bare.bin");
  EXPECT_EQ(current.Fd(), Folder().Fd());
  EXPECT_EQ(MessageOf([&] { Folder::Holding(dir / "missing/a.bin"); }), "ファイルが見つかりません");
}

// The seam fails the n-th call of a kind, counted over every file opened
// with it; files opened without it are not counted.
TEST(FileFaults, FailTheArmedCallOfItsFilesOnly) {
  TempDir dir;
  const std::string path = dir.Write("f.bin", "abcdef");
  FileFaults faults;
  faults.Arm(FileOp::Read, 3, EIO);
  File first = File::OpenRead(path, &faults);
  // Another file: one opened for writing would be locked out by `first`.
  File second = File::OpenReadWrite(dir.Write("g.bin", "abcdef"), &faults);
  File plain = File::OpenRead(path);
  char byte;
  first.Read(&byte, 1);
  plain.Read(&byte, 1);
  second.Read(&byte, 1);
  EXPECT_EQ(MessageOf([&] { first.Read(&byte, 1); }), "I/O エラー (5)");
  second.Read(&byte, 1);
  second.Write("x", 1);
  second.Sync();
  EXPECT_EQ(faults.Calls(FileOp::Read), 4u);
  EXPECT_EQ(faults.Calls(FileOp::Write), 1u);
  EXPECT_EQ(faults.Calls(FileOp::Sync), 1u);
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
  faults.Arm(FileOp::Read, 1, EIO);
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
  const auto dropped = [](const std::string& path, std::int64_t offset, std::int64_t length) {
    File file = File::OpenRead(path);
    ::posix_fadvise(file.Fd(), offset, length, POSIX_FADV_DONTNEED);
    return file;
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

TEST(File, ListFolderShowsEveryKind) {
  TempDir dir;
  dir.Write("file", "");
  dir.Write(".hidden", "");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory_symlink(dir.path(), dir / "loop");
  std::optional<std::vector<FolderEntry>> entries = ListFolder(dir.path());
  ASSERT_TRUE(entries);
  std::map<std::string, std::pair<bool, bool>> kinds;
  for (const FolderEntry& e : *entries) kinds[e.name] = {e.is_folder, e.is_link};
  EXPECT_EQ(kinds.size(), 4u);  // "." and ".." left out
  EXPECT_EQ(kinds["file"], std::make_pair(false, false));
  EXPECT_EQ(kinds[".hidden"], std::make_pair(false, false));
  EXPECT_EQ(kinds["sub"], std::make_pair(true, false));
  EXPECT_EQ(kinds["loop"], std::make_pair(false, true));
  EXPECT_FALSE(ListFolder(dir / "file"));
  EXPECT_FALSE(ListFolder(dir / "missing"));
}

}  // namespace
}  // namespace zk
