#include <windows.h>

#include <memory>
#include <utility>

#include "system/folder_listing.h"
#include "system/native_access_windows.h"

namespace zk {

namespace {

// The system's listing: its search handle and the entry it found last,
// not yet handed out.
struct Search {
  HANDLE handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found = {};
  bool pending = false;
  ~Search() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

void Close(void* stream) { delete static_cast<Search*>(stream); }

}  // namespace

std::variant<FolderListing, Failure> FolderListing::Open(const std::string& path) {
  const std::wstring folder = SystemName(Folder(), path);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailureOfWin32(::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FailureOfWin32(ERROR_DIRECTORY);
  auto search = std::make_unique<Search>();
  const std::wstring pattern = folder + (!folder.empty() && folder.back() == L'\\' ? L"*" : L"\\*");
  // The basic form leaves out the short 8.3 names, which no one asked for.
  search->handle = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &search->found,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search->handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A drive's root has no "." and "..": an empty one finds nothing at all.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) return FailureOfWin32(error);
  } else {
    search->pending = true;
  }
  return FolderListing(search.release());
}

FolderListing::FolderListing(FolderListing&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), broken_(std::move(other.broken_)) {}

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept {
  if (this != &other) {
    Close(stream_);
    stream_ = std::exchange(other.stream_, nullptr);
    broken_ = std::move(other.broken_);
  }
  return *this;
}

FolderListing::~FolderListing() { Close(stream_); }

std::optional<FolderEntry> FolderListing::Next() {
  if (stream_ == nullptr || broken_) return std::nullopt;
  auto* search = static_cast<Search*>(stream_);
  for (;;) {
    if (!search->pending) {
      if (search->handle == INVALID_HANDLE_VALUE) return std::nullopt;
      if (!::FindNextFileW(search->handle, &search->found)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_NO_MORE_FILES) broken_ = FailureOfWin32(error);
        return std::nullopt;
      }
    }
    search->pending = false;
    const WIN32_FIND_DATAW& found = search->found;
    FolderEntry entry;
    entry.name = Utf8Text(found.cFileName);
    if (entry.name == "." || entry.name == "..") continue;
    // A symbolic link or a junction, whatever it leads to, is a link: a
    // walk does not follow it into a folder.
    const bool reparse = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.is_link = reparse && (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                                found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    entry.is_folder = !entry.is_link && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return entry;
  }
}

}  // namespace zk
