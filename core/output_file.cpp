#include "core/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "core/path.h"

namespace zk {

namespace {

// The permissions a plain create would have given: 0666 less the umask.
mode_t CreatedMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Random bits for a temporary name; the clock when the system has none to
// spare.
std::uint64_t RandomBits(std::uint64_t attempt) {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits))
    return bits;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
          (static_cast<std::uint64_t>(::getpid()) << 40)) +
         attempt * 0x9E3779B97F4A7C15u;
}

// What mkostemp does, in `folder`: `pattern` with its last six characters
// replaced by letters and digits until the name is new there, created for
// reading and writing with the permissions 0600. Gives the name and the
// descriptor; raises the errno texts.
std::pair<std::string, int> CreateUnique(const Folder& folder, std::string pattern) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::uint64_t kAttempts = 62 * 62 * 62;
  const std::size_t x = pattern.size() - 6;
  for (std::uint64_t attempt = 0; attempt < kAttempts; ++attempt) {
    std::uint64_t bits = RandomBits(attempt);
    for (std::size_t i = 0; i < 6; ++i, bits /= 62) pattern[x + i] = kLetters[bits % 62];
    const int fd = ::openat(folder.Fd(), pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (fd >= 0) return {pattern, fd};
    if (errno != EEXIST) ThrowErrno(errno);
  }
  ThrowErrno(EEXIST);
}

}  // namespace

OutputFile::OutputFile(const std::string& final_path, FileFaults* faults)
    : OutputFile(Folder(), final_path, faults) {}

OutputFile::OutputFile(Folder folder, const std::string& final_name, FileFaults* faults)
    : folder_(std::move(folder)), final_path_(final_name) {
  const std::string name = ExtractFileName(final_path_);
  if (name.size() > NAME_MAX) ThrowErrno(ENAMETOOLONG);
  // A hidden name that says what it is, in the same folder, so that the
  // rename stays on one file system.
  auto [temp_path, fd] = CreateUnique(folder_, ExtractFileDir(final_path_) + ".zkzk-part-XXXXXX");
  temp_path_ = std::move(temp_path);
  ::fchmod(fd, CreatedMode());
  ::close(fd);
  try {
    file_ = File::OpenReadWrite(folder_, temp_path_, faults);
  } catch (...) {
    ::unlinkat(folder_.Fd(), temp_path_.c_str(), 0);
    throw;
  }
}

OutputFile::~OutputFile() {
  if (!done_) Discard();
}

void OutputFile::Commit() {
  file_.Sync();
  file_.Close();
  if (::renameat(folder_.Fd(), temp_path_.c_str(), folder_.Fd(), final_path_.c_str()) != 0) {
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
  ::unlinkat(folder_.Fd(), temp_path_.c_str(), 0);
}

}  // namespace zk
