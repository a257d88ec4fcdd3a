#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "system/errno_texts_posix.h"
#include "system/file_queries.h"
#include "system/long_name_posix.h"
#include "system/native_access_posix.h"
#include "system/output_file.h"
#include "system/path.h"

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

// What mkostemp does with its pattern: a temporary name for the final name
// `final_path` (in its folder) with random letters and digits, handed to
// `take` until it takes one. `take` gives 0, or the errno of its failure;
// EEXIST makes it try another name, any other raises its text. Gives the
// name taken.
std::string TakeTemporaryName(const std::string& final_path,
                              const std::function<int(const std::string&)>& take) {
  constexpr std::uint64_t kAttempts = 62 * 62 * 62;
  for (std::uint64_t attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = OutputTemporaryName(final_path, RandomBits(attempt));
    const int error = take(name);
    if (error == 0) return name;
    if (error != EEXIST) ThrowErrno(error);
  }
  ThrowErrno(EEXIST);
}

// The result of a system call as TakeTemporaryName's `take` gives it.
int ErrorOf(bool ok) { return ok ? 0 : errno; }

// The unnamed file's creation, or the failure the test seam puts in its
// place.
int CreateUnnamed(const Folder& folder, const std::string& dir, FileFaults* faults) {
  if (faults != nullptr) {
    if (const std::optional<FileFault> fault = faults->Fails(FileOp::CreateUnnamed)) {
      errno = ErrnoOf(*fault);
      return -1;
    }
  }
  const std::string here = dir.empty() ? "." : dir;
  const ReachedName reached(NativeAccess::Fd(folder), here);
  if (!reached) {
    errno = reached.Error();
    return -1;
  }
  return ::openat(reached.Folder(), reached.Name(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// Moves the temporary file `from` onto `to`, both against `folder`.
void RenameOrThrow(int folder, const std::string& from, const std::string& to) {
  const ReachedName old_name(folder, from);
  if (!old_name) ThrowErrno(old_name.Error());
  const ReachedName new_name(folder, to);
  if (!new_name) ThrowErrno(new_name.Error());
  if (::renameat(old_name.Folder(), old_name.Name(), new_name.Folder(), new_name.Name()) != 0)
    ThrowErrno(errno);
}

}  // namespace

OutputFile::OutputFile(const std::string& final_path, FileFaults* faults)
    : OutputFile(Folder(), final_path, faults) {}

OutputFile::OutputFile(Folder folder, const std::string& final_name, FileFaults* faults)
    : folder_(std::move(folder)), final_path_(final_name) {
  const std::string name = ExtractFileName(final_path_);
  if (name.size() > NAME_MAX) ThrowErrno(ENAMETOOLONG);
  // A folder under the final name could never be replaced; only the link at
  // the end would find it, after all the work.
  if (FolderExists(folder_, final_path_)) ThrowErrno(EISDIR);

  // Without a name, in the final name's folder, so that the link at the end
  // stays on one file system. The system applies the umask as for any new
  // file.
  const std::string dir = ExtractFileDir(final_path_);
  int fd;
  do {
    fd = CreateUnnamed(folder_, dir, faults);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    file_ = NativeAccess::MakeFile(fd, final_path_, faults);
    return;
  }
  // EOPNOTSUPP: the file system has no files without a name; EISDIR and
  // EINVAL: the kernel does not know the flag. Anything else (no right to
  // write, a missing folder) would fail a named file too.
  const int error = errno;
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) ThrowErrno(error);

  // A hidden name that says what it is. Created 0600 so that nobody opens
  // the partial file meanwhile, given the usual permissions at once.
  temp_path_ = TakeTemporaryName(final_path_, [&](const std::string& temp) {
    const ReachedName reached(NativeAccess::Fd(folder_), temp);
    if (!reached) return reached.Error();
    fd = ::openat(reached.Folder(), reached.Name(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                  S_IRUSR | S_IWUSR);
    return ErrorOf(fd >= 0);
  });
  ::fchmod(fd, CreatedMode());
  file_ = NativeAccess::MakeFile(fd, temp_path_, faults);
}

OutputFile::~OutputFile() {
  if (!done_) Discard();
}

void OutputFile::LinkInPlace() {
  // Through /proc, which any user may do; AT_EMPTY_PATH on the descriptor
  // itself needs a capability, so it is only the way without /proc.
  const int fd = NativeAccess::Fd(file_);
  const int folder = NativeAccess::Fd(folder_);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const auto link_as = [&](const std::string& name) {
    const ReachedName reached(folder, name);
    if (!reached) return reached.Error();
    if (::linkat(AT_FDCWD, self.c_str(), reached.Folder(), reached.Name(), AT_SYMLINK_FOLLOW) == 0)
      return 0;
    const int error = errno;
    if (error == ENOENT && ::linkat(fd, "", reached.Folder(), reached.Name(), AT_EMPTY_PATH) == 0)
      return 0;
    return error;
  };
  const int error = link_as(final_path_);
  if (error == 0) return;
  if (error != EEXIST) ThrowErrno(error);
  // An older file of the name: the new one takes a temporary name beside it
  // first and replaces it in one rename.
  temp_path_ = TakeTemporaryName(final_path_, link_as);
  RenameOrThrow(folder, temp_path_, final_path_);
  temp_path_.clear();
}

void OutputFile::Commit() {
  try {
    file_.Sync();
    if (temp_path_.empty()) {
      LinkInPlace();
    } else {
      RenameOrThrow(NativeAccess::Fd(folder_), temp_path_, final_path_);
      temp_path_.clear();
    }
  } catch (...) {
    Discard();
    throw;
  }
  done_ = true;
  // Flushed already: a late error of the close still ends the run with it,
  // the file complete under its name.
  file_.Close();
}

void OutputFile::Discard() {
  if (done_) return;
  done_ = true;
  file_ = File();
  if (temp_path_.empty()) return;
  if (const ReachedName reached(NativeAccess::Fd(folder_), temp_path_); reached)
    ::unlinkat(reached.Folder(), reached.Name(), 0);
}

}  // namespace zk
