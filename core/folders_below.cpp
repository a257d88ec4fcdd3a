#include "core/folders_below.h"

#include <algorithm>
#include <utility>

namespace zk {

FoldersBelow::FoldersBelow(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

FoldersBelow::Way FoldersBelow::Enter(const Folder& folder, const std::string& way) {
  const auto find = [&]() -> const Way* {
    for (const Kept& kept : kept_)
      if (kept.folder == &folder && kept.way == way) return &kept.found;
    return nullptr;
  };
  {
    const std::lock_guard lock(mutex_);
    if (const Way* found = find()) return *found;
  }
  // Entered outside the lock, so that threads that ask for other ways do
  // not wait for this one.
  std::variant<Folder, Failure> opened = Folder::OpenBelow(folder, way);
  Way entered = std::holds_alternative<Failure>(opened)
                    ? Way(std::get<Failure>(std::move(opened)))
                    : Way(std::make_shared<const Folder>(std::get<Folder>(std::move(opened))));
  const std::lock_guard lock(mutex_);
  if (const Way* found = find()) return *found;  // another thread was quicker
  if (kept_.size() == capacity_) kept_.erase(kept_.begin());
  kept_.push_back({&folder, way, entered});
  return entered;
}

}  // namespace zk
