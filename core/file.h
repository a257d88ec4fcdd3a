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

}  // namespace zk
