/*
 * Answers the name questions through the Win32 API, with names converted by SystemName on the way
 * in and Utf8Text on the way out. StatusOf and RealPath open a handle with LookAt, question it and
 * close it themselves. StatusOf sorts a failed open with NothingThere into Missing or Unreadable
 * and converts times with TimeOf. DeleteFile and RenameFile work on names directly and raise what
 * fails.
 */
#include <windows.h>

#include "system/file_queries.h"
#include "system/native_access_windows.h"

namespace zk {

namespace {

// The system's time (100 ns since 1601) as the Unix epoch's seconds and
// nanoseconds, which the Linux build records.
FileTime TimeOf(LARGE_INTEGER ticks) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // The Unix epoch counted in ticks from 1601.
  constexpr std::int64_t kEpochTicks = 116'444'736'000'000'000;
  const std::int64_t since_epoch = ticks.QuadPart - kEpochTicks;
  std::int64_t seconds = since_epoch / kTicksPerSecond;
  std::int64_t rest = since_epoch % kTicksPerSecond;
  // Division rounds toward zero, so a time before 1970 leaves a negative rest. One tick before the
  // epoch gives 0 seconds and rest -1, which becomes -1 seconds and 9,999,999 ticks, or
  // 999,999,900 ns.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return {seconds, rest * 100};
}

// The errors that mean Missing: besides an absent file or folder, a name that cannot be valid and
// a drive or network share that is not there.
bool NothingThere(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY || error == ERROR_INVALID_DRIVE ||
         error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

// The handle of whatever stands under the name, for questions only: it
// asks no right to the bytes, so it passes any share mode.
HANDLE LookAt(const std::wstring& system_name, Links links) {
  // A folder can be opened only with FILE_FLAG_BACKUP_SEMANTICS; FILE_FLAG_OPEN_REPARSE_POINT
  // opens the link itself instead of its target. The caller closes the handle.
  return ::CreateFileW(
      system_name.c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (links == Links::Follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
      nullptr);
}

}  // namespace

FileStatus StatusOf(const Folder& folder, const std::string& name, Links links) {
  FileStatus status;
  const HANDLE handle = LookAt(SystemName(folder, name), links);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (!NothingThere(error)) {
      status.kind = FileStatus::Kind::Unreadable;
      status.failure = Win32Text(error);
    }
    return status;
  }
  BY_HANDLE_FILE_INFORMATION info = {};
  // The first query has no change time, so a second one supplies it.
  FILE_BASIC_INFO times = {};
  const bool known = ::GetFileInformationByHandle(handle, &info) &&
                     ::GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times);
  const DWORD type = ::GetFileType(handle);
  // Taken before CloseHandle, which may set an error of its own.
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!known) {
    status.kind = FileStatus::Kind::Unreadable;
    status.failure = Win32Text(error);
    return status;
  }
  // Tested before the folder attribute, because a link to a folder carries both.
  if (links == Links::DoNotFollow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    status.kind = FileStatus::Kind::Link;
  else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    status.kind = FileStatus::Kind::Folder;
  else if (type == FILE_TYPE_DISK)
    status.kind = FileStatus::Kind::RegularFile;
  else
    status.kind = FileStatus::Kind::Other;
  // The size comes in two 32-bit halves: high 1 and low 5 make 4,294,967,301.
  status.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                          info.nFileSizeLow);
  status.id = {info.dwVolumeSerialNumber,
               (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  status.modified = TimeOf(times.LastWriteTime);
  status.changed = TimeOf(times.ChangeTime);
  return status;
}

void DeleteFile(const std::string& path) {
  if (!::DeleteFileW(SystemName(Folder(), path).c_str())) ThrowWin32(::GetLastError());
}

Rename RenameFile(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING a name that is taken is refused,
  // whatever holds it; a change of case alone renames the one file.
  if (::MoveFileExW(SystemName(Folder(), from).c_str(), SystemName(Folder(), to).c_str(), 0))
    return Rename::Done;
  const DWORD error = ::GetLastError();
  // A taken name is an answer for the caller, not a failure.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Rename::NameTaken;
  ThrowWin32(error);
}

std::string CurrentFolder(Failure* why) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) {
      if (why != nullptr) *why = FailureOfWin32(::GetLastError());
      return {};
    }
    // On success the length leaves out the closing zero, so it is below the buffer's size.
    // Otherwise it is the size needed, zero included, and the loop tries again, since the current
    // folder may have changed in between.
    if (length < buffer.size()) {
      buffer.resize(length);
      return Utf8Text(buffer);
    }
    buffer.resize(length);
  }
}

std::optional<std::string> RealPath(const std::string& path) {
  // Following links here makes the handle that of the final target, whose path is then asked for.
  const HANDLE handle = LookAt(SystemName(Folder(), path.empty() ? "." : path), Links::Follow);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Zero is a failure, a length below the size is a full answer, and anything else is the size
    // to grow to.
    if (length == 0 || length < name.size()) break;
    name.resize(length + 1);
  }
  ::CloseHandle(handle);
  if (length == 0) return std::nullopt;
  name.resize(length);
  // Strips the long-path prefix, UNC first because the shorter prefix matches it too.
  // "\\?\UNC\server\share" cut at 7 keeps "\server\share" and gets one more backslash in front;
  // "\\?\C:\x" becomes "C:\x".
  if (name.rfind(LR"(\\?\UNC\)", 0) == 0)
    name = L"\\" + name.substr(7);
  else if (name.rfind(LR"(\\?\)", 0) == 0)
    name = name.substr(4);
  return Utf8Text(name);
}

}  // namespace zk
