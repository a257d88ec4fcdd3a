#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <utility>

#include "system/errno_texts_posix.h"
#include "system/file.h"
#include "system/log_name.h"
#include "system/long_name_posix.h"
#include "system/native_access_posix.h"
#include "system/translate.h"

namespace zk {

namespace {

// A File's descriptor.
int Fd(NativeHandle handle) { return static_cast<int>(handle); }

// The lock of the file's open file description (see file.h): shared for
// reading, exclusive for writing, over the whole file however it grows.
// Closes `fd` and raises FileInUse when another description holds a lock
// that conflicts. ENOLCK (a network file system without a lock service) and
// EINVAL (a kernel without these locks) leave the file unlocked: the locks
// guard against a second run of this program, not against the disk.
void LockOrThrow(int fd, bool exclusive, const Folder& folder, const std::string& name) {
  struct flock lock = {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return;
  const int error = errno;
  if (error != EAGAIN && error != EACCES) return;
  ::close(fd);
  throw FileInUse(folder.PathOf(name));
}

// An open descriptor and what its open found out about the file.
struct Opened {
  int fd;
  std::int64_t size;
  FileId id;
};

Opened OpenOrThrow(const Folder& folder, const std::string& path, int flags) {
  int fd;
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer forever,
  // before the type test below could refuse it. On the regular file that
  // passes the flag changes nothing (reads and writes of regular files never
  // return EAGAIN), so it is left set rather than costing two more calls
  // per file. O_TRUNC waits for the lock: emptying a file that another run
  // reads is what the lock is there to prevent.
  const ReachedName reached(NativeAccess::Fd(folder), path);
  if (!reached) ThrowErrno(reached.Error());
  do {
    fd = ::openat(reached.Folder(), reached.Name(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK,
                  0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(error);
  }
  // A folder opens fine for reading on POSIX but is no file here; nor is a
  // device, a FIFO or a socket: only regular files are read or written
  // (links to them are followed).
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    throw Error(NotRegularFileText(folder.PathOf(path)));
  }
  LockOrThrow(fd, (flags & O_ACCMODE) != O_RDONLY, folder, path);
  if ((flags & O_TRUNC) != 0) {
    if (::ftruncate(fd, 0) != 0) {
      const int error = errno;
      ::close(fd);
      ThrowErrno(error);
    }
    st.st_size = 0;
  }
  return {fd,
          static_cast<std::int64_t>(st.st_size),
          {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

// Opens `name` against `folder` with open(2)'s `flags`, checked and locked
// as file.h says.
File Opening(const Folder& folder, const std::string& name, int flags, FileFaults* faults) {
  const Opened opened = OpenOrThrow(folder, name, flags);
  return NativeAccess::MakeFile(opened.fd, name, faults, opened.size, opened.id);
}

}  // namespace

bool File::Injected(FileOp op) {
  if (faults_ == nullptr) return false;
  const std::optional<FileFault> fault = faults_->Fails(op);
  if (!fault) return false;
  errno = ErrnoOf(*fault);
  return true;
}

void File::Sync() {
  if (Injected(FileOp::Sync) || ::fsync(Fd(handle_)) != 0) ThrowErrno(errno);
}

File File::OpenRead(const std::string& path, FileFaults* faults) {
  return OpenRead(Folder(), path, faults);
}

File File::OpenRead(const Folder& folder, const std::string& name, FileFaults* faults) {
  return Opening(folder, name, O_RDONLY, faults);
}

File File::OpenReadWrite(const std::string& path, FileFaults* faults) {
  return OpenReadWrite(Folder(), path, faults);
}

File File::OpenReadWrite(const Folder& folder, const std::string& name, FileFaults* faults) {
  return Opening(folder, name, O_RDWR, faults);
}

File File::Create(const std::string& path) {
  return Opening(Folder(), path, O_RDWR | O_CREAT | O_TRUNC, nullptr);
}

File File::OpenStream(const std::string& path, Mode mode) {
  return OpenStream(Folder(), path, mode);
}

File File::OpenStream(const Folder& folder, const std::string& name, Mode mode) {
  try {
    switch (mode) {
      case Mode::Read:
        return OpenRead(folder, name);
      case Mode::ReadWrite:
        return OpenReadWrite(folder, name);
      case Mode::Create:
        return Opening(folder, name, O_RDWR | O_CREAT | O_TRUNC, nullptr);
    }
  } catch (const FileInUse&) {
    throw;  // a refusal that names the file already, not a failed open
  } catch (const Error&) {
  }
  throw Error(Fill(Tr("ファイル {0} は開けません"), {LogName(name)}));
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      path_(std::move(other.path_)),
      faults_(std::exchange(other.faults_, nullptr)),
      opened_size_(std::exchange(other.opened_size_, 0)),
      id_(std::exchange(other.id_, {})) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) ::close(Fd(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
    faults_ = std::exchange(other.faults_, nullptr);
    opened_size_ = std::exchange(other.opened_size_, 0);
    id_ = std::exchange(other.id_, {});
  }
  return *this;
}

File::~File() {
  if (handle_ != kNoHandle) ::close(Fd(handle_));
}

std::size_t File::ReadSome(void* buffer, std::size_t n) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = Injected(FileOp::Read) ? -1 : ::read(Fd(handle_), p + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void File::Read(void* buffer, std::size_t n) {
  if (ReadSome(buffer, n) != n) throw Error(ReadPastEndText());
}

void File::ReadAt(std::int64_t position, void* buffer, std::size_t n) {
  if (ReadSomeAt(position, buffer, n) != n) throw Error(ReadPastEndText());
}

std::size_t File::ReadSomeAt(std::int64_t position, void* buffer, std::size_t n) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = Injected(FileOp::Read)
                            ? -1
                            : ::pread(Fd(handle_), p + done, n - done,
                                      static_cast<off_t>(position) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<std::size_t> File::ReadCachedAt(std::int64_t position, void* buffer, std::size_t n) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  // RWF_NOWAIT reads what the page cache holds and refuses with EAGAIN
  // where it would wait for the disk; a short count is either the end of
  // the file or the end of what is cached, which the next call tells apart.
  while (done < n) {
    struct iovec piece = {p + done, n - done};
    const ssize_t got =
        Injected(FileOp::Read)
            ? -1
            : ::preadv2(Fd(handle_), &piece, 1,
                        static_cast<off_t>(position) + static_cast<off_t>(done), RWF_NOWAIT);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Not cached, or a file system (or kernel) that cannot say.
      if (errno == EAGAIN || errno == EOPNOTSUPP || errno == EINVAL) return std::nullopt;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool File::Cached(std::int64_t length) const {
  if (length <= 0) return true;
  // cachestat(2), Linux 6.5 on; glibc 2.36 has no wrapper for it.
  struct Range {
    std::uint64_t offset;
    std::uint64_t length;
  };
  struct Counts {
    std::uint64_t cache, dirty, writeback, evicted, recently_evicted;
  };
  // The number is the same on every architecture since the system calls
  // were numbered alike (Linux 5.1).
  constexpr long kCachestat = 451;
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const auto cached = [&](Range range) {
    Counts counts = {};
    return ::syscall(kCachestat, static_cast<unsigned>(Fd(handle_)), &range, &counts, 0u) == 0 &&
           counts.cache >= (range.length + page - 1) / page;
  };
  // Up to this many bytes every page is asked about; beyond, as many
  // stretches of a MiB spread evenly from the first byte to the last.
  constexpr std::uint64_t kStretch = 1 << 20;
  constexpr std::uint64_t kStretches = 64;
  const auto total = static_cast<std::uint64_t>(length);
  if (total <= kStretch * kStretches) return cached({0, total});
  for (std::uint64_t k = 0; k < kStretches; ++k) {
    // Page-aligned starts; the last stretch runs to the range's end.
    const std::uint64_t at = (total - kStretch) / (kStretches - 1) * k / page * page;
    if (!cached({at, k + 1 == kStretches ? total - at : kStretch})) return false;
  }
  return true;
}

void File::Write(const void* buffer, std::size_t n) {
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = Injected(FileOp::Write) ? -1 : ::write(Fd(handle_), p + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

void File::Seek(std::int64_t position) {
  if (::lseek(Fd(handle_), static_cast<off_t>(position), SEEK_SET) < 0) ThrowErrno(errno);
}

std::int64_t File::Position() const {
  off_t pos = ::lseek(Fd(handle_), 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return pos;
}

std::int64_t File::Size() const {
  struct stat st;
  if (::fstat(Fd(handle_), &st) != 0) ThrowErrno(errno);
  return st.st_size;
}

void File::Truncate() {
  if (::ftruncate(Fd(handle_), static_cast<off_t>(Position())) != 0) ThrowErrno(errno);
}

void File::Close() {
  if (handle_ == kNoHandle) return;
  const int fd = static_cast<int>(std::exchange(handle_, kNoHandle));
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

}  // namespace zk
