#pragma once

// What the seam's Windows files share: the HANDLE behind a Folder and a
// File, the program's UTF-8 names as the system's wide ones, and the
// system's error numbers in the seam's own terms. Nothing above the seam
// includes this.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "system/error.h"
#include "system/file.h"
#include "system/file_faults.h"
#include "system/folder.h"

namespace zk {

struct NativeAccess {
  static HANDLE Handle(const File& file) { return reinterpret_cast<HANDLE>(file.handle_); }
  // None for the current folder.
  static HANDLE Handle(const Folder& folder) {
    return folder.handle_ != kNoHandle ? reinterpret_cast<HANDLE>(folder.handle_) : nullptr;
  }
  static Folder MakeFolder(HANDLE handle, std::string path) {
    return Folder(reinterpret_cast<NativeHandle>(handle), std::move(path));
  }
  static File MakeFile(HANDLE handle, std::string path, FileFaults* faults,
                       std::int64_t opened_size = 0, FileId id = {}) {
    return File(reinterpret_cast<NativeHandle>(handle), std::move(path), faults, opened_size, id);
  }
};

// UTF-8 as UTF-16 and back; bytes that are no UTF-8 become U+FFFD, as the
// system would take them.
std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

// True for a name that does not depend on a folder to start from: a drive
// ("C:\", "C:/"), the root of the current drive ("\", "/") or a network
// share ("\\server\share").
bool IsRootedName(std::string_view name);

// `name` taken against `folder` (Folder's rule) as the system's calls take
// a name: whole, both separators as "\", "." and ".." resolved, and with
// the "\\?\" prefix when it is longer than the system's old limit, so that
// no length short of the system's own stops it. A folder held open is
// found where it lies now, renamed or not.
std::wstring SystemName(const Folder& folder, const std::string& name);

// The Win32 error as the seam's texts (error.h's table), and as a Failure.
std::string Win32Text(DWORD error);
[[noreturn]] void ThrowWin32(DWORD error);
Failure FailureOfWin32(DWORD error);
// The error a call failed by the test seam fails with.
DWORD Win32ErrorOf(FileFault fault);
// The number of the text "I/O エラー (21)" that the Linux build raises for a
// folder where a file was meant: the same text on Windows, for the same
// case, so that a message reads alike on both sides.
inline constexpr DWORD kFolderWhereFileMeant = 21;

// A file's identity from its open handle.
FileId IdOf(HANDLE handle);

}  // namespace zk
