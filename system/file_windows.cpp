#include <windows.h>

#include <limits>
#include <utility>

#include "system/file.h"
#include "system/log_name.h"
#include "system/native_access_windows.h"
#include "system/translate.h"

namespace zk {

namespace {

// The share modes stand in for the Linux build's locks (file.h): a file
// opened for reading lets others read it and nothing more, one opened for
// writing lets nobody else in, so an open that conflicts fails at once with
// a sharing violation, before anything is read or written. Renaming and
// deleting stay open to others, as on Linux.
enum class Access { Read, ReadWrite, Create };

// The most bytes one ReadFile or WriteFile call moves.
constexpr std::size_t kMostPerCall = 1u << 30;

DWORD Chunk(std::size_t n) { return static_cast<DWORD>(n < kMostPerCall ? n : kMostPerCall); }

File Opening(const Folder& folder, const std::string& name, Access access, FileFaults* faults) {
  const std::wstring system_name = SystemName(folder, name);
  const bool writes = access != Access::Read;
  const HANDLE handle = ::CreateFileW(
      system_name.c_str(), writes ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
      writes ? FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
      access == Access::Create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
      throw FileInUse(folder.PathOf(name));
    // A folder refuses an open as a file; it gets the text it gets on Linux.
    if (error == ERROR_ACCESS_DENIED) {
      const DWORD attributes = ::GetFileAttributesW(system_name.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ThrowWin32(kFolderWhereFileMeant);
    }
    ThrowWin32(error);
  }
  // Only files on a disk are read or written: a console, a printer port or
  // a pipe that a name reaches ("NUL", "\\.\pipe\x") is none.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    throw Error(NotRegularFileText(folder.PathOf(name)));
  }
  LARGE_INTEGER size = {};
  if (access == Access::Create) {
    if (!::SetEndOfFile(handle)) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(handle);
      ThrowWin32(error);
    }
  } else if (!::GetFileSizeEx(handle, &size)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    ThrowWin32(error);
  }
  return NativeAccess::MakeFile(handle, name, faults, size.QuadPart, IdOf(handle));
}

HANDLE Handle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool File::Injected(FileOp op) {
  if (faults_ == nullptr) return false;
  const std::optional<FileFault> fault = faults_->Fails(op);
  if (!fault) return false;
  ::SetLastError(Win32ErrorOf(*fault));
  return true;
}

void File::Sync() {
  if (Injected(FileOp::Sync) || !::FlushFileBuffers(Handle(handle_))) ThrowWin32(::GetLastError());
}

File File::OpenRead(const std::string& path, FileFaults* faults) {
  return OpenRead(Folder(), path, faults);
}

File File::OpenRead(const Folder& folder, const std::string& name, FileFaults* faults) {
  return Opening(folder, name, Access::Read, faults);
}

File File::OpenReadWrite(const std::string& path, FileFaults* faults) {
  return OpenReadWrite(Folder(), path, faults);
}

File File::OpenReadWrite(const Folder& folder, const std::string& name, FileFaults* faults) {
  return Opening(folder, name, Access::ReadWrite, faults);
}

File File::Create(const std::string& path) {
  return Opening(Folder(), path, Access::Create, nullptr);
}

File File::OpenStream(const std::string& path, Mode mode) {
  return OpenStream(Folder(), path, mode);
}

File File::OpenStream(const Folder& folder, const std::string& name, Mode mode) {
  try {
    switch (mode) {
      case Mode::Read:
        return OpenRead(folder, name);
      case Mode::ReadWrite:
        return OpenReadWrite(folder, name);
      case Mode::Create:
        return Opening(folder, name, Access::Create, nullptr);
    }
  } catch (const FileInUse&) {
    throw;  // a refusal that names the file already, not a failed open
  } catch (const Error&) {
  }
  throw Error(Fill(Tr("ファイル {0} は開けません"), {LogName(name)}));
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      path_(std::move(other.path_)),
      faults_(std::exchange(other.faults_, nullptr)),
      opened_size_(std::exchange(other.opened_size_, 0)),
      id_(std::exchange(other.id_, {})) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) ::CloseHandle(Handle(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
    faults_ = std::exchange(other.faults_, nullptr);
    opened_size_ = std::exchange(other.opened_size_, 0);
    id_ = std::exchange(other.id_, {});
  }
  return *this;
}

File::~File() {
  if (handle_ != kNoHandle) ::CloseHandle(Handle(handle_));
}

std::size_t File::ReadSome(void* buffer, std::size_t n) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    DWORD got = 0;
    if (Injected(FileOp::Read) ||
        !::ReadFile(Handle(handle_), p + done, Chunk(n - done), &got, nullptr))
      ThrowWin32(::GetLastError());
    if (got == 0) break;
    done += got;
  }
  return done;
}

void File::Read(void* buffer, std::size_t n) {
  if (ReadSome(buffer, n) != n) throw Error(ReadPastEndText());
}

void File::ReadAt(std::int64_t position, void* buffer, std::size_t n) {
  if (ReadSomeAt(position, buffer, n) != n) throw Error(ReadPastEndText());
}

// A read given its own offset: threads may read one handle so at once. It
// moves the handle's position as a side effect, which its callers never
// read afterwards without a Seek first.
std::size_t File::ReadSomeAt(std::int64_t position, void* buffer, std::size_t n) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const auto at = static_cast<std::uint64_t>(position) + done;
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (Injected(FileOp::Read) ||
        !::ReadFile(Handle(handle_), p + done, Chunk(n - done), &got, &where)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      ThrowWin32(error);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Windows cannot tell whether a range is in memory without reading it: the
// probe answers "cannot tell", and such a file is read as on a disk that
// does not seek.
std::optional<std::size_t> File::ReadCachedAt(std::int64_t, void*, std::size_t) {
  return std::nullopt;
}

bool File::Cached(std::int64_t length) const { return length <= 0; }

void File::Write(const void* buffer, std::size_t n) {
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    DWORD put = 0;
    if (Injected(FileOp::Write) ||
        !::WriteFile(Handle(handle_), p + done, Chunk(n - done), &put, nullptr))
      ThrowWin32(::GetLastError());
    done += put;
  }
}

void File::Seek(std::int64_t position) {
  LARGE_INTEGER to = {};
  to.QuadPart = position;
  if (!::SetFilePointerEx(Handle(handle_), to, nullptr, FILE_BEGIN)) ThrowWin32(::GetLastError());
}

std::int64_t File::Position() const {
  LARGE_INTEGER none = {};
  LARGE_INTEGER at = {};
  if (!::SetFilePointerEx(Handle(handle_), none, &at, FILE_CURRENT)) ThrowWin32(::GetLastError());
  return at.QuadPart;
}

std::int64_t File::Size() const {
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(Handle(handle_), &size)) ThrowWin32(::GetLastError());
  return size.QuadPart;
}

void File::Truncate() {
  if (!::SetEndOfFile(Handle(handle_))) ThrowWin32(::GetLastError());
}

void File::Close() {
  if (handle_ == kNoHandle) return;
  if (!::CloseHandle(Handle(std::exchange(handle_, kNoHandle)))) ThrowWin32(::GetLastError());
}

}  // namespace zk
