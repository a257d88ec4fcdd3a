#include "core/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/path.h"

namespace zk {

namespace {

// The permissions a plain create would have given: 0666 less the umask.
mode_t CreatedMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& final_path) : final_path_(final_path) {
  const std::string name = ExtractFileName(final_path);
  if (name.size() > NAME_MAX) ThrowErrno(ENAMETOOLONG);
  // A hidden name that says what it is, in the same folder, so that the
  // rename stays on one file system.
  std::string pattern = ExtractFileDir(final_path) + ".zkzk-part-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno);
  temp_path_ = pattern;
  ::fchmod(fd, CreatedMode());
  ::close(fd);
  try {
    file_ = File::OpenReadWrite(temp_path_);
  } catch (...) {
    ::unlink(temp_path_.c_str());
    throw;
  }
}

OutputFile::~OutputFile() {
  if (!done_) Discard();
}

void OutputFile::Commit() {
  file_.Sync();
  file_.Close();
  if (::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    const int error = errno;
    Discard();
    ThrowErrno(error);
  }
  done_ = true;
}

void OutputFile::Discard() {
  if (done_) return;
  done_ = true;
  file_ = File();
  ::unlink(temp_path_.c_str());
}

}  // namespace zk
