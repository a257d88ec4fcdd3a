#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "system/file_queries.h"
#include "system/file_watch.h"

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
  LogDestination(const LogDestination&) = delete;
  LogDestination& operator=(const LogDestination&) = delete;

  const std::string& Path() const { return path_; }

  // Why the log must not be saved under the name now, in a few English
  // words marked for the catalogs (shown through Tr()); nothing when it may (nothing holds the
  // name, or a file that the run left alone). `inputs` are the files the run was given: one of them
  // under the name counts as used even when the run never opened it.
  std::optional<std::string> Obstacle(std::span<const std::string> inputs);

 private:
  // What a look at `path` finds when something stands there.
  static std::optional<FileStatus> StatusThere(const std::string& path);

  std::string path_;
  std::optional<FileStatus> before_;
  // Opens of the file that held the name at first.
  std::optional<FileWatch> watch_;
};

}  // namespace zk::cli
