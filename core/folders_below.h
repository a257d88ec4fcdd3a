#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "system/error.h"
#include "system/folder.h"

namespace zk {

// The folders below a folder that a run's names lead through ("sub/" of
// "sub/name"), kept open for the names after: a run names the files of one
// folder one after the other, and entering the same folder again for each
// costs system calls. The latest few are kept, with why a way could not be
// entered: the names after it meet the same. Several threads may ask at
// once.
class FoldersBelow {
 public:
  // Keeps the latest `capacity` ways (at least one).
  explicit FoldersBelow(std::size_t capacity = 1);
  FoldersBelow(const FoldersBelow&) = delete;
  FoldersBelow& operator=(const FoldersBelow&) = delete;

  // The folder `way` below `folder`, entered as Folder::OpenBelow enters it,
  // or why it cannot be; `folder` must outlive the kept ways. The folder
  // found stays open while the caller holds it, also once it is no longer
  // kept.
  using Way = std::variant<std::shared_ptr<const Folder>, Failure>;
  Way Enter(const Folder& folder, const std::string& way);

 private:
  struct Kept {
    const Folder* folder;
    std::string way;
    Way found;
  };
  const std::size_t capacity_;
  std::mutex mutex_;
  std::vector<Kept> kept_;  // the latest last
};

}  // namespace zk
