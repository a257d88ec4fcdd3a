#pragma once

#include <sys/types.h>
#include <time.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zk::cli {

// The file that --save-log names, looked at from before the run until the
// save: the saved log never takes the place of a file that the run used (a
// file it read, such as the list being verified or a listed file, or one it
// wrote), nor of one that appeared under the name meanwhile. A file of the
// name that the run left alone is replaced, as the window's save does.
class LogDestination {
 public:
  // Notes what the name holds now and, when it holds a file, starts
  // watching that file for opens (by any process: the run's own, on any
  // name it has).
  explicit LogDestination(std::string path);
  ~LogDestination();
  LogDestination(const LogDestination&) = delete;
  LogDestination& operator=(const LogDestination&) = delete;

  const std::string& Path() const { return path_; }

  // Why the log must not be saved under the name now, in a few English
  // words marked for the catalogs (shown through Tr()); nothing when it may (nothing holds the
  // name, or a file that the run left alone). `inputs` are the files the run was given: one of them
  // under the name counts as used even when the run never opened it.
  std::optional<std::string> Obstacle(std::span<const std::string> inputs);

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
  };
  static std::optional<Identity> IdentityOf(const std::string& path);
  // True when the watched file was opened since the watch began, or when
  // that cannot be told (the events overflowed).
  bool Opened();

  std::string path_;
  std::optional<Identity> before_;
  int inotify_fd_ = -1;
};

}  // namespace zk::cli
