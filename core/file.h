#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace zk {

// The runtime's file routines on POSIX. Every operation checks its result
// and raises zk::Error with the runtime's Japanese message:
//   ENOENT, ENOTDIR          "ファイルが見つかりません"
//   EACCES, EPERM, EROFS     "ファイルへのアクセスが拒否されました"
//   ENOSPC, EDQUOT           "ディスクがいっぱいです"
//   a read past the end      "ファイルの末尾以降を読み込みました"
//   anything else            "I/O エラー (errno)"
// Opening a file stream that fails raises "ファイル <path> は開けません"
// (the path escaped as LogName does).
// Only regular files open (links to them are followed): a folder raises
// "I/O エラー (21)", a device, FIFO or socket NotRegularFileText, and a
// FIFO never blocks the open.
//
// Every file opened here is locked for as long as it stays open: shared
// when opened for reading, exclusive when opened for writing. The locks
// belong to the open file description (F_OFD_SETLK), so they hold between
// processes and between two opens in one process alike: while one run
// patches a file no other run reads it, and while runs read a file none
// writes it. An open that meets a conflicting lock raises FileInUse at
// once, before anything of the file is read or written (an open that
// creates or empties a file takes the lock before it empties it). On a
// file system that keeps no locks the open goes on unlocked.

// A folder held open, against which names are taken as the *at system calls
// take them: a relative name inside the folder, an absolute one as it
// stands. It stays the folder it was opened as when the current folder
// changes, or when it is renamed meanwhile. Default-constructed it is the
// current folder, so that a name is taken as any plain path is.
class Folder {
 public:
  Folder() = default;
  // The folder that holds the file at `path`: the text before its last "/",
  // or the current folder for a bare name. A folder that cannot be reached
  // raises the errno texts above.
  static Folder Holding(const std::string& path);
  // The folder `relative` (folder names joined by "/", relative) below
  // `parent`, reached one part at a time without following a link: every
  // part is a real folder, so the folder found lies inside `parent`
  // whatever links stand there. Nothing, with errno set, when a part is
  // missing (ENOENT), is a link (ELOOP), is no folder (ENOTDIR) or cannot be
  // opened.
  static std::optional<Folder> OpenBelow(const Folder& parent, const std::string& relative);

  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // The descriptor for the *at calls (AT_FDCWD for the current folder).
  int Fd() const;
  // The folder as it was named when opened, "/" included at its end; empty
  // for the current folder. For what the user reads and where dialogs open.
  const std::string& Path() const { return path_; }

 private:
  Folder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;  // owned; -1 for the current folder
  std::string path_;
};

enum class FileOp;
class FileFaults;

// What an open raises when another run holds the file: a refusal of that
// file rather than a failure of the disk, so the dispatch ends the run as a
// refusal with this text as its line. The text names the file.
class FileInUse : public Error {
 public:
  explicit FileInUse(const std::string& path);
  FileInUse(const FileInUse&) = default;
  FileInUse& operator=(const FileInUse&) = default;
  ~FileInUse() override;  // out of line, as Error's: one virtual table
};

// Which file an open file is, whatever name reached it: its device and
// inode.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

class File {
 public:
  enum class Mode { Read, ReadWrite, Create };

  // Untyped-file style opens: errors raise the errno texts above. A file
  // opened with `faults` makes its system calls through them (the test seam
  // below); they must outlive the file.
  static File OpenRead(const std::string& path, FileFaults* faults = nullptr);
  static File OpenRead(const Folder& folder, const std::string& name, FileFaults* faults = nullptr);
  static File OpenReadWrite(const std::string& path, FileFaults* faults = nullptr);
  static File OpenReadWrite(const Folder& folder, const std::string& name,
                            FileFaults* faults = nullptr);
  // Creates the file, or empties an existing one; opened for reading and
  // writing.
  static File Create(const std::string& path);
  // File-stream style open: any failure raises "ファイル <path> は開けません".
  static File OpenStream(const std::string& path, Mode mode);
  static File OpenStream(const Folder& folder, const std::string& name, Mode mode);

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes without raising

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // What the open found, without another system call: the size then (Size
  // asks again) and which file it is. Zero for a file an OutputFile made.
  std::int64_t OpenedSize() const { return opened_size_; }
  FileId Id() const { return id_; }

  // Reads up to n bytes, retrying short reads; returns how many arrived
  // (fewer only at the end of the file).
  std::size_t ReadSome(void* buffer, std::size_t n);
  // Reads exactly n bytes or raises "ファイルの末尾以降を読み込みました".
  void Read(void* buffer, std::size_t n);
  // Reads exactly n bytes from `position` or raises as Read does, leaving
  // the file's position alone: several threads may read one file this way
  // at once, through its one locked descriptor.
  void ReadAt(std::int64_t position, void* buffer, std::size_t n);
  // The same, up to n bytes: how many arrived (fewer only at the end of
  // the file).
  std::size_t ReadSomeAt(std::int64_t position, void* buffer, std::size_t n);
  // ReadSomeAt of what the page cache holds: nothing, at once, when a byte
  // of the range would have to come from the disk (the system may start
  // reading it meanwhile, as it reads ahead) or the file system cannot
  // tell. One system call for a cached range, as ReadSomeAt.
  std::optional<std::size_t> ReadCachedAt(std::int64_t position, void* buffer, std::size_t n);
  // Whether the first `length` bytes are in the page cache; false where
  // the system cannot tell (a kernel older than 6.5). A long file is judged
  // by stretches spread over it: asking about every page of a cached GiB
  // costs over 10 ms, a seventh of reading it. A file that the stretches
  // misjudge is still read whole, only with more seeking.
  bool Cached(std::int64_t length) const;
  // Writes all n bytes or raises.
  void Write(const void* buffer, std::size_t n);
  void Seek(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const;
  // Cuts the file at the current position.
  void Truncate();
  // Puts what was written on the disk (fsync).
  void Sync();
  // Closes and raises when the close reports an error (a late write error).
  void Close();

 private:
  // An OutputFile creates its file itself, without a name.
  friend class OutputFile;
  // Opens `name` against `folder` with open(2)'s `flags`, checked and
  // locked as above.
  static File Opening(const Folder& folder, const std::string& name, int flags, FileFaults* faults);
  File(int fd, std::string path, FileFaults* faults)
      : fd_(fd), path_(std::move(path)), faults_(faults) {}
  File(int fd, std::string path, FileFaults* faults, std::int64_t opened_size, FileId id)
      : fd_(fd), path_(std::move(path)), faults_(faults), opened_size_(opened_size), id_(id) {}
  // True when the seam fails this call of `op` (errno then set).
  bool Injected(FileOp op);
  int fd_ = -1;
  std::string path_;
  FileFaults* faults_ = nullptr;
  std::int64_t opened_size_ = 0;
  FileId id_;
};

// Raises zk::Error with the text for an errno value.
[[noreturn]] void ThrowErrno(int error_number);
// The runtime text for an errno value.
std::string ErrnoText(int error_number);
// "ファイルの末尾以降を読み込みました": what a read that meets the end of
// the file before the bytes it needs raises.
std::string ReadPastEndText();
// "「path」は通常のファイルではありません": what opening a device, a FIFO or
// a socket raises.
std::string NotRegularFileText(const std::string& path);

// True for a regular file, a link to one included.
bool IsRegularFile(const std::string& path);
bool IsRegularFile(const Folder& folder, const std::string& name);
// True when both exist and are the same file (device and inode): however
// it is spelled, through links or other folders.
bool SameFile(const std::string& a, const std::string& b);
bool SameFile(const Folder& folder_a, const std::string& a, const Folder& folder_b,
              const std::string& b);

void DeleteFile(const std::string& path);
// True for an existing file (a link to a file included), false for a folder
// or nothing.
bool FileExists(const std::string& path);
bool FileExists(const Folder& folder, const std::string& name);
// True for a folder, a link to one included.
bool FolderExists(const Folder& folder, const std::string& name);
// Renames, but never replaces an existing target: raises instead.
void RenameFile(const std::string& from, const std::string& to);
// The current folder, spelled from the root.
std::string GetCurrentDir();

struct FolderEntry {
  std::string name;
  bool is_folder = false;  // a real folder, not a link to one
  bool is_link = false;    // a symbolic link, whatever it points to
};

// A folder's entries one at a time, in the order the file system lists
// them, hidden ones included, "." and ".." left out: a walk handles the
// window's events between two entries of a folder that takes long to list.
// The kinds come with the names where the file system gives them there,
// so that listing a folder of many files costs no look at each file.
class FolderListing {
 public:
  // Nothing when the folder cannot be listed.
  static std::optional<FolderListing> Open(const std::string& path);
  FolderListing(FolderListing&& other) noexcept;
  FolderListing& operator=(FolderListing&& other) noexcept;
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;
  ~FolderListing();

  // The next entry; nothing once every entry has come, or when the listing
  // fails on the way.
  std::optional<FolderEntry> Next();

 private:
  FolderListing(void* dir, std::string prefix) : dir_(dir), prefix_(std::move(prefix)) {}
  void* dir_;           // the DIR stream; null once moved from
  std::string prefix_;  // the folder's path with "/" at its end
};

// Every entry of a folder at once, as FolderListing gives them. Nothing
// when the folder cannot be listed.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path);

// --- a seam for tests: a disk that fails on purpose ---
// A File opened with a FileFaults counts in it every read, write and fsync
// system call it makes, per kind. Arm makes the n-th call of a kind
// (1-based, counted over every file opened with the object) fail with
// `error_number` instead of reaching the system, as a full disk (ENOSPC) or
// a bad sector (EIO) would; the calls before it are real. A test hands one
// to the code under test, which passes it on to every file it opens; it
// first counts a run's calls, then fails each of them in turn with a fresh
// object and looks at what is left on disk. A file opened without one
// costs a null test per call. An OutputFile made with one counts its
// creation as CreateUnnamed, the open of a file without a name (O_TMPFILE):
// failed with EOPNOTSUPP it stands for a file system that has no such
// files. Threads that read one file at once count in one object: the
// count is exact, the order of their calls is theirs. Arm before the run.
enum class FileOp { Read, Write, Sync, CreateUnnamed };
class FileFaults {
 public:
  FileFaults() = default;
  // A copy counts on from the counts as they stand.
  FileFaults(const FileFaults& other);
  FileFaults& operator=(const FileFaults& other);

  void Arm(FileOp op, std::uint64_t n, int error_number);
  std::uint64_t Calls(FileOp op) const { return calls_[static_cast<int>(op)]; }
  // Counts a call of `op`; true when it is the one armed to fail, with
  // errno set as the system call would have set it.
  bool Fails(FileOp op);

 private:
  std::atomic<std::uint64_t> calls_[4] = {};
  bool armed_ = false;
  FileOp op_ = FileOp::Read;
  std::uint64_t nth_ = 0;
  int error_number_ = 0;
};

// A buffer that reads land in, its start on a page boundary. The kernel
// copies a file's cached bytes into a buffer that starts 16 bytes past a
// 32-byte boundary (where malloc puts one of this size) several times
// slower than into an aligned one on some processors, and a copy is most
// of what a read of a cached file costs.
struct ReadBufferDelete {
  void operator()(std::uint8_t* bytes) const {
    ::operator delete[](bytes, std::align_val_t{kReadBufferAlignment});
  }
  static constexpr std::size_t kReadBufferAlignment = 4096;
};
using ReadBuffer = std::unique_ptr<std::uint8_t[], ReadBufferDelete>;
ReadBuffer MakeReadBuffer(std::size_t size);

}  // namespace zk
