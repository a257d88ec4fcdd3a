#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zk {

// The files collected from the latest drop. It outlives a drop, as the
// window's fields always have: a drop overwrites from index 0 and entries
// beyond FileCount keep older paths, which no function ever reads.
struct DropList {
  // Room for 65535 collected files and the design's spare entries.
  static constexpr std::size_t kFileListSize = 65537;
  static constexpr std::size_t kMaxFiles = 65535;

  // Full paths collected from the latest drop, entries 0 to FileCount - 1.
  std::vector<std::string> FileList = std::vector<std::string>(kFileListSize);
  std::uint16_t FileCount = 0;

  // Entries 0 to FileCount - 1: what the functions work on.
  std::span<const std::string> Files() const { return {FileList.data(), FileCount}; }
};

// A drop collecting more than `max_files` files: FileCount is 16 bits wide,
// so such a drop is refused whole rather than cut short or wrapped.
std::string TooManyFilesText(std::size_t max_files = DropList::kMaxFiles);

// Adds `path` to drop.FileList when it is a file, else walks it as a folder,
// depth first in listing order. Links to folders are not followed, so the
// walk always ends. Returns false once more than `max_files` files would be
// collected (the list then stops growing). `max_files` is at most
// DropList::kMaxFiles; tests lower it.
bool CollectPath(DropList& drop, const std::string& path,
                 std::size_t max_files = DropList::kMaxFiles);

// Steps 2 to 4 of the drop intake: FileCount = 0, then CollectPath for every
// dropped path in order. False when the drop collects too many files.
bool CollectDrop(DropList& drop, const std::vector<std::string>& paths,
                 std::size_t max_files = DropList::kMaxFiles);

}  // namespace zk
