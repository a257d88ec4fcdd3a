/*
 * Compares a file's status noted before the run with its status at the save, and gives a reason
 * when the log may not replace it.
 */
#include "cli/log_destination.h"

#include <utility>

#include "system/translate.h"

namespace zk::cli {

namespace {

constexpr const char* kUsedText = TrLater("the run used that file");
constexpr const char* kAppearedText = TrLater("a file of that name appeared during the run");

}  // namespace

// The status is taken from path_, which is declared before before_ and so already filled; the
// parameter has been moved from by then.
LogDestination::LogDestination(std::string path)
    : path_(std::move(path)), before_(StatusThere(path_)) {
  // An open for reading or writing, through any name of the file; a write
  // shows in the times as well.
  if (before_) watch_.emplace(path_);
}

std::optional<FileStatus> LogDestination::StatusThere(const std::string& path) {
  FileStatus status = StatusOf(path);
  if (status.kind == FileStatus::Kind::Missing || status.kind == FileStatus::Kind::Unreadable)
    return std::nullopt;
  return status;
}

std::optional<std::string> LogDestination::Obstacle(std::span<const std::string> inputs) {
  const std::optional<FileStatus> now = StatusThere(path_);
  if (!now) return std::nullopt;
  // A different file put under the same name has another id, so it counts as appeared even when
  // before_ holds a status.
  if (!before_ || now->id != before_->id) return kAppearedText;
  if (now->size != before_->size || now->modified != before_->modified ||
      now->changed != before_->changed || (watch_ && watch_->Opened()))
    return kUsedText;
  // Ids are compared, not names, so an input given by another path to the same file still matches.
  for (const std::string& input : inputs) {
    const std::optional<FileStatus> file = StatusThere(input);
    if (file && file->id == now->id) return kUsedText;
  }
  return std::nullopt;
}

}  // namespace zk::cli
