/*
 * Turns Windows error codes into a message in the user's language, an exception, or a Failure
 * pairing that message with a kind. Win32Text supplies the wording for all of them; a FileFault is
 * first mapped to an error code and then takes the same path. Text and kind come from separate
 * switches, so a new code may need a case in both.
 */
#include <windows.h>

#include "system/native_access_windows.h"
#include "system/translate.h"

namespace zk {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

std::string Win32Text(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return Tr("ファイルが見つかりません");
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
      return Tr("ファイルへのアクセスが拒否されました");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
      return Tr("ディスクがいっぱいです");
    case ERROR_FILENAME_EXCED_RANGE:
      return Tr("ファイル名が長すぎます");
    default:
      // The pattern is translated before the number goes in, since the catalog is searched by the
      // constant text.
      return Fill(Tr("I/O エラー ({0})"), {std::to_string(error)});
  }
}

void ThrowWin32(DWORD error) { throw Error(Win32Text(error)); }

Failure FailureOfWin32(DWORD error) {
  Failure::Kind kind = Failure::Kind::Other;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      kind = Failure::Kind::Missing;
      break;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      kind = Failure::Kind::LinkOnTheWay;
      break;
    // Shares its text with the missing-file codes but keeps a kind of its own.
    case ERROR_DIRECTORY:
      kind = Failure::Kind::NotAFolder;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
      kind = Failure::Kind::NoAccess;
      break;
    default:
      break;
  }
  return {kind, Win32Text(error)};
}

DWORD Win32ErrorOf(FileFault fault) {
  switch (fault) {
    case FileFault::BadSector:
      return ERROR_CRC;
    case FileFault::DiskFull:
      return ERROR_DISK_FULL;
    case FileFault::NotSupported:
      return ERROR_NOT_SUPPORTED;
  }
  return ERROR_CRC;
}

// BadSector becomes ERROR_CRC, which has no case in Win32Text, so its message is the general one
// with the number 23.
std::string FileFaultText(FileFault fault) { return Win32Text(Win32ErrorOf(fault)); }

}  // namespace zk
