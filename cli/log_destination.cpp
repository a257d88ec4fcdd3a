#include "cli/log_destination.h"

#include <errno.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "core/translate.h"

namespace zk::cli {

namespace {

constexpr const char* kUsedText = TrLater("the run used that file");
constexpr const char* kAppearedText = TrLater("a file of that name appeared during the run");

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

LogDestination::LogDestination(std::string path)
    : path_(std::move(path)), before_(IdentityOf(path_)) {
  if (!before_) return;
  inotify_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_fd_ < 0) return;
  // An open for reading or writing, through any name of the file; a write
  // shows in the times as well.
  if (::inotify_add_watch(inotify_fd_, path_.c_str(), IN_OPEN) < 0) {
    ::close(inotify_fd_);
    inotify_fd_ = -1;
  }
}

LogDestination::~LogDestination() {
  if (inotify_fd_ >= 0) ::close(inotify_fd_);
}

std::optional<LogDestination::Identity> LogDestination::IdentityOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool LogDestination::Opened() {
  if (inotify_fd_ < 0) return false;
  alignas(inotify_event) char events[4096];
  bool opened = false;
  for (;;) {
    const ssize_t got = ::read(inotify_fd_, events, sizeof events);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return opened;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, events + at, sizeof event);
      if (event.mask & (IN_OPEN | IN_Q_OVERFLOW)) opened = true;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

std::optional<std::string> LogDestination::Obstacle(std::span<const std::string> inputs) {
  const std::optional<Identity> now = IdentityOf(path_);
  if (!now) return std::nullopt;
  if (!before_ || now->device != before_->device || now->inode != before_->inode)
    return kAppearedText;
  if (now->size != before_->size || !SameTime(now->modified, before_->modified) ||
      !SameTime(now->changed, before_->changed) || Opened())
    return kUsedText;
  for (const std::string& input : inputs) {
    const std::optional<Identity> file = IdentityOf(input);
    if (file && file->device == now->device && file->inode == now->inode) return kUsedText;
  }
  return std::nullopt;
}

}  // namespace zk::cli
