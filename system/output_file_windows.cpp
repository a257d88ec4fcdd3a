#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <utility>

#include "system/file_queries.h"
#include "system/native_access_windows.h"
#include "system/output_file.h"
#include "system/path.h"

namespace zk {

namespace {

// Windows has no files without a name: the file is written under a hidden
// temporary name in the final name's folder (".zkzk-part-" and six letters
// or digits, with the hidden attribute), marked to be deleted when its
// handle closes. So an abort, an error and a killed process alike leave
// nothing behind; Commit takes the mark off and moves it into place.
constexpr std::size_t kLongestName = 255;  // UTF-16 units, as NTFS counts

std::uint64_t RandomBits(std::uint64_t attempt) {
  std::uint64_t bits = 0;
  if (BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits,
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return bits;
  LARGE_INTEGER now = {};
  ::QueryPerformanceCounter(&now);
  return (static_cast<std::uint64_t>(now.QuadPart) ^
          (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40)) +
         attempt * 0x9E3779B97F4A7C15u;
}

// Whether the file goes when its handle closes.
bool MarkForDeletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace

OutputFile::OutputFile(const std::string& final_path, FileFaults* faults)
    : OutputFile(Folder(), final_path, faults) {}

OutputFile::OutputFile(Folder folder, const std::string& final_name, FileFaults* faults)
    : folder_(std::move(folder)), final_path_(final_name) {
  if (WideText(ExtractFileName(final_path_)).size() > kLongestName)
    ThrowWin32(ERROR_FILENAME_EXCED_RANGE);
  // A folder under the final name could never be replaced; only the move at
  // the end would find it, after all the work.
  if (FolderExists(folder_, final_path_)) ThrowWin32(kFolderWhereFileMeant);
  // The test seam's failure of the creation; "not supported" is what a
  // file without a name always is here.
  if (faults != nullptr) {
    if (const std::optional<FileFault> fault = faults->Fails(FileOp::CreateUnnamed);
        fault && *fault != FileFault::NotSupported)
      ThrowWin32(Win32ErrorOf(*fault));
  }
  constexpr std::uint64_t kAttempts = 62 * 62 * 62;
  for (std::uint64_t attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string temp = OutputTemporaryName(final_path_, RandomBits(attempt));
    // Nobody else opens the partial file meanwhile.
    const HANDLE handle =
        ::CreateFileW(SystemName(folder_, temp).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      ThrowWin32(error);
    }
    // Where the file system keeps no such mark, a killed run leaves the
    // hidden file, which walks pass over (IsOutputTemporaryName).
    MarkForDeletion(handle, true);
    temp_path_ = temp;
    file_ = NativeAccess::MakeFile(handle, temp_path_, faults);
    return;
  }
  ThrowWin32(ERROR_FILE_EXISTS);
}

OutputFile::~OutputFile() {
  if (!done_) Discard();
}

void OutputFile::LinkInPlace() {
  // Every file here has a temporary name: Commit moves it.
}

void OutputFile::Commit() {
  try {
    file_.Sync();
    const HANDLE handle = NativeAccess::Handle(file_);
    if (!MarkForDeletion(handle, false)) {
      const DWORD error = ::GetLastError();
      // A file system without the mark never set it.
      if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED) ThrowWin32(error);
    }
    // Seen under its final name as any file of the user's.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
    file_.Close();
    const std::wstring from = SystemName(folder_, temp_path_);
    const std::wstring to = SystemName(folder_, final_path_);
    // A name that nothing holds is taken without replacing anything; one
    // that an older output holds (the caller decided so: output_file.h) is
    // replaced in one move, so that the name never stands empty.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
      DWORD error = ::GetLastError();
      if ((error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) &&
          ::MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_WRITE_THROUGH | MOVEFILE_REPLACE_EXISTING))
        error = ERROR_SUCCESS;
      if (error != ERROR_SUCCESS) ThrowWin32(error);
    }
    temp_path_.clear();
  } catch (...) {
    Discard();
    throw;
  }
  done_ = true;
}

void OutputFile::Discard() {
  if (done_) return;
  done_ = true;
  file_ = File();  // the mark deletes it as the handle closes
  if (!temp_path_.empty()) ::DeleteFileW(SystemName(folder_, temp_path_).c_str());
}

}  // namespace zk
