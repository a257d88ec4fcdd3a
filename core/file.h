#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zk {

// The runtime's file routines on POSIX. Every operation checks its result
// and raises zk::Error with the runtime's Japanese message:
//   ENOENT, ENOTDIR          "ファイルが見つかりません"
//   EACCES, EPERM, EROFS     "ファイルへのアクセスが拒否されました"
//   ENOSPC, EDQUOT           "ディスクがいっぱいです"
//   a read past the end      "ファイルの末尾以降を読み込みました"
//   anything else            "I/O エラー (errno)"
// Opening a file stream that fails raises "ファイル <path> は開けません".
// Only regular files open (links to them are followed): a folder raises
// "I/O エラー (21)", a device, FIFO or socket NotRegularFileText, and a
// FIFO never blocks the open.
class File {
 public:
  enum class Mode { Read, ReadWrite, Create };

  // Untyped-file style opens: errors raise the errno texts above.
  static File OpenRead(const std::string& path);
  static File OpenReadWrite(const std::string& path);
  // Creates the file, or empties an existing one; opened for reading and
  // writing.
  static File Create(const std::string& path);
  // File-stream style open: any failure raises "ファイル <path> は開けません".
  static File OpenStream(const std::string& path, Mode mode);

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes without raising

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Reads up to n bytes, retrying short reads; returns how many arrived
  // (fewer only at the end of the file).
  std::size_t ReadSome(void* buffer, std::size_t n);
  // Reads exactly n bytes or raises "ファイルの末尾以降を読み込みました".
  void Read(void* buffer, std::size_t n);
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
  File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
};

// Raises zk::Error with the text for an errno value.
[[noreturn]] void ThrowErrno(int error_number);
// The runtime text for an errno value.
std::string ErrnoText(int error_number);
// "「path」は通常のファイルではありません": what opening a device, a FIFO or
// a socket raises.
std::string NotRegularFileText(const std::string& path);

// True for a regular file, a link to one included.
bool IsRegularFile(const std::string& path);
// True when both paths exist and name the same file (device and inode):
// however it is spelled, through links or other folders.
bool SameFile(const std::string& a, const std::string& b);

void DeleteFile(const std::string& path);
// True for an existing file (a link to a file included), false for a folder
// or nothing.
bool FileExists(const std::string& path);
// Renames, but never replaces an existing target: raises instead.
void RenameFile(const std::string& from, const std::string& to);
void SetCurrentDir(const std::string& path);
std::string GetCurrentDir();

struct FolderEntry {
  std::string name;
  bool is_folder = false;  // a real folder, not a link to one
  bool is_link = false;    // a symbolic link, whatever it points to
};
// Every entry of a folder in the order the file system lists them, hidden
// ones included, "." and ".." left out. Nothing when the folder cannot be
// listed.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path);

// --- a seam for tests: a disk that fails on purpose ---
// Every read, write and fsync system call that a File makes is counted, per
// kind, from the last FileFaultReset. FileFaultArm makes the n-th call of a
// kind (1-based, counted from the reset) fail with `error_number` instead of
// reaching the system, as a full disk (ENOSPC) or a bad sector (EIO) would;
// the calls before it are real. A test first counts a run's calls, then
// fails each of them in turn and looks at what is left on disk. Unarmed,
// the seam costs a counter increment per call.
enum class FileOp { Read, Write, Sync };
void FileFaultReset();
void FileFaultArm(FileOp op, std::uint64_t n, int error_number);
std::uint64_t FileFaultCalls(FileOp op);

}  // namespace zk
