#include "system/errno_texts_posix.h"

#include <errno.h>
#include <gtest/gtest.h>

namespace zk {
namespace {

// The system's numbers become the runtime's texts and the seam's kinds.
TEST(ErrnoTexts, TextsAndKinds) {
  using Kind = Failure::Kind;
  struct Case {
    int error;
    const char* text;
    Kind kind;
  };
  const Case cases[] = {
      {ENOENT, "ファイルが見つかりません", Kind::Missing},
      {ENOTDIR, "ファイルが見つかりません", Kind::NotAFolder},
      {ELOOP, "I/O エラー (40)", Kind::LinkOnTheWay},
      {EACCES, "ファイルへのアクセスが拒否されました", Kind::NoAccess},
      {EPERM, "ファイルへのアクセスが拒否されました", Kind::NoAccess},
      {EROFS, "ファイルへのアクセスが拒否されました", Kind::Other},
      {ENOSPC, "ディスクがいっぱいです", Kind::Other},
      {EDQUOT, "ディスクがいっぱいです", Kind::Other},
      {ENAMETOOLONG, "ファイル名が長すぎます", Kind::Other},
      {EIO, "I/O エラー (5)", Kind::Other},
      {EISDIR, "I/O エラー (21)", Kind::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrnoText(c.error), c.text) << c.error;
    const Failure failure = FailureOf(c.error);
    EXPECT_EQ(failure.kind, c.kind) << c.error;
    EXPECT_EQ(failure.text, c.text) << c.error;
  }
  // What the test seam's failures raise, as the system's own would.
  EXPECT_EQ(FileFaultText(FileFault::BadSector), "I/O エラー (5)");
  EXPECT_EQ(FileFaultText(FileFault::DiskFull), "ディスクがいっぱいです");
  EXPECT_EQ(FileFaultText(FileFault::NotSupported), "I/O エラー (95)");
}

}  // namespace
}  // namespace zk
