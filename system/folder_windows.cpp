#include <windows.h>

#include <utility>

#include "system/folder.h"
#include "system/native_access_windows.h"
#include "system/path.h"

namespace zk {

namespace {

// A folder's handle: a place to take names against, found again by the
// system wherever the folder is moved meanwhile. It asks no right of its
// own and lets every other open through.
HANDLE OpenFolderHandle(const std::wstring& system_name, bool through_link) {
  return ::CreateFileW(
      system_name.c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (through_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

DWORD AttributesOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info = {};
  return ::GetFileInformationByHandle(handle, &info) ? info.dwFileAttributes : 0;
}

}  // namespace

std::string Folder::PathOf(const std::string& name) const {
  return IsRootedName(name) ? name : path_ + name;
}

Folder Folder::Holding(const std::string& path) {
  const std::string dir = ExtractFileDir(path);
  if (dir.empty()) return Folder();
  const HANDLE handle = OpenFolderHandle(SystemName(Folder(), dir), true);
  if (handle == INVALID_HANDLE_VALUE) ThrowWin32(::GetLastError());
  if ((AttributesOf(handle) & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(handle);
    ThrowWin32(ERROR_DIRECTORY);
  }
  return NativeAccess::MakeFolder(handle, dir);
}

std::variant<Folder, Failure> Folder::OpenBelow(const Folder& parent, std::string_view relative) {
  std::string reached;  // the parts entered so far, below `parent`
  HANDLE handle = INVALID_HANDLE_VALUE;
  const auto close = [&] {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
  };
  for (const std::string_view part : PathParts(relative)) {
    if (part == ".") continue;
    reached += std::string(part) + "\\";
    close();
    // A link or a junction is not entered: with its reparse point opened
    // rather than followed, it shows as what it is.
    handle = OpenFolderHandle(SystemName(parent, reached), false);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return FailureOfWin32(error == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : error);
    }
    const DWORD attributes = AttributesOf(handle);
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      close();
      return Failure{Failure::Kind::LinkOnTheWay, Win32Text(ERROR_CANT_ACCESS_FILE)};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      close();
      return FailureOfWin32(ERROR_DIRECTORY);
    }
  }
  std::string path =
      parent.PathOf(relative.empty() || relative.back() == '/' || relative.back() == '\\'
                        ? std::string(relative)
                        : std::string(relative) + "/");
  if (handle == INVALID_HANDLE_VALUE) {
    // No part to open: `parent` itself, as a handle of its own.
    handle = OpenFolderHandle(SystemName(parent, "."), true);
    if (handle == INVALID_HANDLE_VALUE) return FailureOfWin32(::GetLastError());
  }
  return NativeAccess::MakeFolder(handle, std::move(path));
}

Folder::Folder(Folder&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
  }
  return *this;
}

Folder::~Folder() {
  if (handle_ != kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace zk
