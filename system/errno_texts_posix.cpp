/*
 * Maps errno values to message texts and failure kinds, and test faults back to errno values, so
 * an injected fault gets its text from the same table as a real error.
 */
#include "system/errno_texts_posix.h"

#include <errno.h>

#include "system/translate.h"

namespace zk {

std::string ErrnoText(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return Tr("ファイルが見つかりません");
    case EACCES:
    case EPERM:
    case EROFS:
      return Tr("ファイルへのアクセスが拒否されました");
    case ENOSPC:
    case EDQUOT:
      return Tr("ディスクがいっぱいです");
    case ENAMETOOLONG:
      return Tr("ファイル名が長すぎます");
    default:
      return Fill(Tr("I/O エラー ({0})"), {std::to_string(error_number)});
  }
}

void ThrowErrno(int error_number) { throw Error(ErrnoText(error_number)); }

// Kind and text are chosen by separate switches that group differently: ENOTDIR is NotAFolder but
// reads as a file not found, and EROFS has the access text but stays Other.
Failure FailureOf(int error_number) {
  Failure::Kind kind = Failure::Kind::Other;
  switch (error_number) {
    case ENOENT:
      kind = Failure::Kind::Missing;
      break;
    case ELOOP:
      kind = Failure::Kind::LinkOnTheWay;
      break;
    case ENOTDIR:
      kind = Failure::Kind::NotAFolder;
      break;
    case EACCES:
    case EPERM:
      kind = Failure::Kind::NoAccess;
      break;
    default:
      break;
  }
  return {kind, ErrnoText(error_number)};
}

int ErrnoOf(FileFault fault) {
  switch (fault) {
    case FileFault::BadSector:
      return EIO;
    case FileFault::DiskFull:
      return ENOSPC;
    case FileFault::NotSupported:
      return EOPNOTSUPP;
  }
  // Reached only by a value outside the enumerators.
  return EIO;
}

std::string FileFaultText(FileFault fault) { return ErrnoText(ErrnoOf(fault)); }

}  // namespace zk
