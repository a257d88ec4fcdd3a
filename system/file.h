#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "system/error.h"
#include "system/file_faults.h"
#include "system/folder.h"
#include "system/native_handle.h"

namespace zk {

// The runtime's file routines. Every operation checks its result and raises
// zk::Error with the runtime's Japanese message, the system's texts of
// Failure:
//   missing, a file where a folder was needed   "ファイルが見つかりません"
//   no right to it, a read-only disk            "ファイルへのアクセスが拒否されました"
//   a full disk                                 "ディスクがいっぱいです"
//   a read past the end                         "ファイルの末尾以降を読み込みました"
//   anything else                               "I/O エラー (number)"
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

  // Untyped-file style opens: errors raise the system's texts above. A file
  // opened with `faults` makes its system calls through them (the test
  // seam, file_faults.h); they must outlive the file.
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

  bool IsOpen() const { return handle_ != kNoHandle; }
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
  friend struct NativeAccess;
  File(NativeHandle handle, std::string path, FileFaults* faults, std::int64_t opened_size,
       FileId id)
      : handle_(handle),
        path_(std::move(path)),
        faults_(faults),
        opened_size_(opened_size),
        id_(id) {}
  // True when the test seam fails this call of `op`, which then fails as
  // the system would have failed it.
  bool Injected(FileOp op);
  NativeHandle handle_ = kNoHandle;
  std::string path_;
  FileFaults* faults_ = nullptr;
  std::int64_t opened_size_ = 0;
  FileId id_;
};

}  // namespace zk
