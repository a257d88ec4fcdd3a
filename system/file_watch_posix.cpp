/*
 * Holds an inotify descriptor that queues opens of one file until Opened drains it. If the watch
 * cannot be set up, handle_ stays kNoHandle and Opened answers false.
 */
#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "system/file_watch.h"

namespace zk {

FileWatch::FileWatch(const std::string& path) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return;
  // An open for reading or writing, through any name of the file.
  if (::inotify_add_watch(fd, path.c_str(), IN_OPEN) < 0) {
    ::close(fd);
    return;
  }
  handle_ = fd;
}

FileWatch::~FileWatch() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
}

bool FileWatch::Opened() {
  if (handle_ == kNoHandle) return false;
  alignas(inotify_event) char events[4096];
  bool opened = false;
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), events, sizeof events);
    if (got < 0 && errno == EINTR) continue;
    // The descriptor does not block, so an empty queue ends the loop here, with nothing left over
    // for the next call.
    if (got <= 0) return opened;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, events + at, sizeof event);
      if (event.mask & (IN_OPEN | IN_Q_OVERFLOW)) opened = true;
      // Events vary in length: event.len counts the name bytes after the fixed part.
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

}  // namespace zk
