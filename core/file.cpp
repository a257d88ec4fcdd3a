#include "core/file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <utility>

#include "core/error.h"
#include "core/path.h"
#include "core/text.h"
#include "core/translate.h"

namespace zk {

namespace {

// The name as the user knows it: taken against the folder it was opened in.
std::string ShownPath(const Folder& folder, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : folder.Path() + name;
}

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
  throw FileInUse(ShownPath(folder, name));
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
  do {
    fd = ::openat(folder.Fd(), path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK, 0666);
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
    throw Error(NotRegularFileText(ShownPath(folder, path)));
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

// stat of a name in a folder, links followed.
bool StatAt(const Folder& folder, const std::string& name, struct stat& st) {
  return ::fstatat(folder.Fd(), name.c_str(), &st, 0) == 0;
}

}  // namespace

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

std::string ReadPastEndText() { return Tr("ファイルの末尾以降を読み込みました"); }

void ThrowErrno(int error_number) { throw Error(ErrnoText(error_number)); }

FileInUse::FileInUse(const std::string& path)
    : Error(Fill(Tr("「{0}」は別の処理で使用中です"), {LogName(path)})) {}

FileInUse::~FileInUse() = default;

std::string NotRegularFileText(const std::string& path) {
  return Fill(Tr("「{0}」は通常のファイルではありません"), {LogName(path)});
}

Folder Folder::Holding(const std::string& path) {
  const std::string dir = ExtractFileDir(path);
  if (dir.empty()) return Folder();
  // O_PATH: the folder is only a place to take names against, so it needs
  // no right of its own; a lookup inside it is checked as any path is.
  int fd;
  do {
    fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno);
  return Folder(fd, dir);
}

std::optional<Folder> Folder::OpenBelow(const Folder& parent, const std::string& relative) {
  int fd = -1;  // the folder reached so far; -1 while it is `parent`
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // O_NOFOLLOW with O_DIRECTORY: a link, to a folder or not, is no folder.
    int next;
    do {
      next = ::openat(fd >= 0 ? fd : parent.Fd(), part.c_str(),
                      O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (next < 0 && errno == EINTR);
    int error = errno;
    // A link is told from a file in the way, which the call alone does not.
    struct stat st;
    if (next < 0 && (error == ENOTDIR || error == ELOOP))
      error = ::fstatat(fd >= 0 ? fd : parent.Fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(st.st_mode)
                  ? ELOOP
                  : ENOTDIR;
    if (fd >= 0) ::close(fd);
    if (next < 0) {
      errno = error;
      return std::nullopt;
    }
    fd = next;
  }
  const std::string path =
      ShownPath(parent, relative.empty() || relative.back() == '/' ? relative : relative + "/");
  if (fd >= 0) return Folder(fd, path);
  // No part to open: `parent` itself, as a descriptor of its own.
  do {
    fd = ::openat(parent.Fd(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  return Folder(fd, path);
}

Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

int Folder::Fd() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }

bool IsRegularFile(const std::string& path) { return IsRegularFile(Folder(), path); }

bool IsRegularFile(const Folder& folder, const std::string& name) {
  struct stat st;
  return StatAt(folder, name, st) && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  return SameFile(Folder(), a, Folder(), b);
}

bool SameFile(const Folder& folder_a, const std::string& a, const Folder& folder_b,
              const std::string& b) {
  struct stat sa, sb;
  return StatAt(folder_a, a, sa) && StatAt(folder_b, b, sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool File::Injected(FileOp op) { return faults_ != nullptr && faults_->Fails(op); }

void File::Sync() {
  if (Injected(FileOp::Sync) || ::fsync(fd_) != 0) ThrowErrno(errno);
}

File File::OpenRead(const std::string& path, FileFaults* faults) {
  return OpenRead(Folder(), path, faults);
}

File File::Opening(const Folder& folder, const std::string& name, int flags, FileFaults* faults) {
  const Opened opened = OpenOrThrow(folder, name, flags);
  return File(opened.fd, name, faults, opened.size, opened.id);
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
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      faults_(std::exchange(other.faults_, nullptr)),
      opened_size_(std::exchange(other.opened_size_, 0)),
      id_(std::exchange(other.id_, {})) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    faults_ = std::exchange(other.faults_, nullptr);
    opened_size_ = std::exchange(other.opened_size_, 0);
    id_ = std::exchange(other.id_, {});
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t File::ReadSome(void* buffer, std::size_t n) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = Injected(FileOp::Read) ? -1 : ::read(fd_, p + done, n - done);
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
                            : ::pread(fd_, p + done, n - done,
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
            : ::preadv2(fd_, &piece, 1, static_cast<off_t>(position) + static_cast<off_t>(done),
                        RWF_NOWAIT);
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
    return ::syscall(kCachestat, static_cast<unsigned>(fd_), &range, &counts, 0u) == 0 &&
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
    ssize_t put = Injected(FileOp::Write) ? -1 : ::write(fd_, p + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

void File::Seek(std::int64_t position) {
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) ThrowErrno(errno);
}

std::int64_t File::Position() const {
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return pos;
}

std::int64_t File::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return st.st_size;
}

void File::Truncate() {
  if (::ftruncate(fd_, static_cast<off_t>(Position())) != 0) ThrowErrno(errno);
}

void File::Close() {
  if (fd_ < 0) return;
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) ThrowErrno(errno);
}

bool FileExists(const std::string& path) { return FileExists(Folder(), path); }

bool FileExists(const Folder& folder, const std::string& name) {
  struct stat st;
  return StatAt(folder, name, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(const Folder& folder, const std::string& name) {
  struct stat st;
  return StatAt(folder, name, st) && S_ISDIR(st.st_mode);
}

void RenameFile(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int error = errno;
  if (error != EINVAL && error != ENOSYS) ThrowErrno(error);
  // File systems without RENAME_NOREPLACE: link fails on an existing
  // target, so nothing is ever replaced.
  if (::link(from.c_str(), to.c_str()) != 0) ThrowErrno(errno);
  if (::unlink(from.c_str()) != 0) ThrowErrno(errno);
}

std::string GetCurrentDir() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) ThrowErrno(errno);
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::optional<FolderListing> FolderListing::Open(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::nullopt;
  std::string prefix = path;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return FolderListing(dir, std::move(prefix));
}

FolderListing::FolderListing(FolderListing&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)), prefix_(std::move(other.prefix_)) {}

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept {
  if (this != &other) {
    if (dir_ != nullptr) ::closedir(static_cast<DIR*>(dir_));
    dir_ = std::exchange(other.dir_, nullptr);
    prefix_ = std::move(other.prefix_);
  }
  return *this;
}

FolderListing::~FolderListing() {
  if (dir_ != nullptr) ::closedir(static_cast<DIR*>(dir_));
}

std::optional<FolderEntry> FolderListing::Next() {
  if (dir_ == nullptr) return std::nullopt;
  for (;;) {
    const dirent* entry = ::readdir(static_cast<DIR*>(dir_));
    if (entry == nullptr) return std::nullopt;
    FolderEntry e;
    e.name = entry->d_name;
    if (e.name == "." || e.name == "..") continue;
    // Most file systems tell the kind in the listing itself; a look at the
    // entry (lstat, which does not follow a link) is needed only where one
    // does not.
    if (entry->d_type != DT_UNKNOWN) {
      e.is_link = entry->d_type == DT_LNK;
      e.is_folder = entry->d_type == DT_DIR;
    } else {
      struct stat st;
      if (::lstat((prefix_ + e.name).c_str(), &st) == 0) {
        e.is_link = S_ISLNK(st.st_mode);
        e.is_folder = S_ISDIR(st.st_mode);
      }
    }
    return e;
  }
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path) {
  std::optional<FolderListing> listing = FolderListing::Open(path);
  if (!listing) return std::nullopt;
  std::vector<FolderEntry> entries;
  while (std::optional<FolderEntry> entry = listing->Next()) entries.push_back(std::move(*entry));
  return entries;
}

FileFaults::FileFaults(const FileFaults& other) { *this = other; }

FileFaults& FileFaults::operator=(const FileFaults& other) {
  for (int op = 0; op < 4; ++op) calls_[op] = other.calls_[op].load();
  armed_ = other.armed_;
  op_ = other.op_;
  nth_ = other.nth_;
  error_number_ = other.error_number_;
  return *this;
}

void FileFaults::Arm(FileOp op, std::uint64_t n, int error_number) {
  armed_ = true;
  op_ = op;
  nth_ = n;
  error_number_ = error_number;
}

bool FileFaults::Fails(FileOp op) {
  const std::uint64_t call = calls_[static_cast<int>(op)].fetch_add(1) + 1;
  if (!armed_ || op_ != op || nth_ != call) return false;
  errno = error_number_;
  return true;
}

ReadBuffer MakeReadBuffer(std::size_t size) {
  return ReadBuffer(static_cast<std::uint8_t*>(
      ::operator new[](size, std::align_val_t{ReadBufferDelete::kReadBufferAlignment})));
}

}  // namespace zk
