#include "shell/drop_intake.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "system/file.h"
#include "system/file_queries.h"
#include "system/folder_listing.h"
#include "system/output_file.h"
#include "system/translate.h"

namespace zk {

namespace {

unsigned char FoldedAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// One drop's walk: the list it fills and the window it keeps alive.
class Walk {
 public:
  Walk(Services& ui, std::vector<std::string>& files, std::vector<LeftOut>& left_out)
      : ui_(ui), files_(files), left_out_(left_out) {}

  // A dropped path: a file, a folder (or a link to either), or what is
  // left out with the reason.
  Collection Dropped(const std::string& path) {
    if (FileExists(path)) return Collect(path);
    std::variant<FolderListing, Failure> listing = FolderListing::Open(path);
    if (Failure* failure = std::get_if<Failure>(&listing)) {
      const bool dangling = failure->kind == Failure::Kind::Missing &&
                            StatusOf(path, Links::DoNotFollow).kind == FileStatus::Kind::Link;
      left_out_.push_back({path, dangling ? DanglingLinkText() : failure->text});
      return Collection::Complete;
    }
    return Listed(path, std::get<FolderListing>(listing));
  }

 private:
  // A folder met by the walk, which is a real folder: one that cannot be
  // listed is left out.
  Collection Path(const std::string& path) {
    std::variant<FolderListing, Failure> listing = FolderListing::Open(path);
    if (Failure* failure = std::get_if<Failure>(&listing)) {
      left_out_.push_back({path, failure->text});
      return Collection::Complete;
    }
    return Listed(path, std::get<FolderListing>(listing));
  }

  // Reads `listing` whole, then walks its entries. A listing that breaks
  // on the way is left out, and the entries it gave are walked.
  Collection Listed(const std::string& path, FolderListing& opened) {
    std::vector<FolderEntry> entries;
    {
      // Closed before the sub-folders are walked: a walk that held a
      // listing open for every level down would run out of descriptors in
      // a deep tree.
      FolderListing listing = std::move(opened);
      while (std::optional<FolderEntry> entry = listing.Next()) {
        // What a killed run of this program may have left of an output
        // file is nobody's input: tagged or listed, it would only spread.
        if (!IsOutputTemporaryName(entry->name)) entries.push_back(std::move(*entry));
        if (!GoOn()) return Collection::Aborted;
      }
      if (listing.Broken()) left_out_.push_back({path, listing.Broken()->text});
    }
    return Folder(path, entries);
  }

  // The entries are all read before the first is walked: the order is the
  // names', not the listing's.
  Collection Folder(const std::string& path, std::vector<FolderEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
      return WalkOrderLess(a.name, b.name);
    });
    std::string prefix = path;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    for (const FolderEntry& entry : entries) {
      const std::string child = prefix + entry.name;
      Collection collection = Collection::Complete;
      if (entry.is_folder) {
        collection = Path(child);
      } else if (!entry.is_link) {
        collection = Collect(child);
      } else {
        // A link is collected when it leads to a file. Following links to
        // folders could walk in a circle forever, and no length of path
        // would end such a walk: they are passed over, as a folder's own
        // business. A link that leads nowhere is named.
        const FileStatus target = StatusOf(child);
        if (target.kind == FileStatus::Kind::Missing)
          left_out_.push_back({child, DanglingLinkText()});
        else if (target.kind == FileStatus::Kind::Unreadable)
          left_out_.push_back({child, target.failure});
        else if (target.kind != FileStatus::Kind::Folder)
          collection = Collect(child);
      }
      if (collection != Collection::Complete) return collection;
    }
    return Collection::Complete;
  }

  Collection Collect(const std::string& path) {
    files_.push_back(path);
    ui_.ShowCollecting(files_.size());
    return GoOn() ? Collection::Complete : Collection::Aborted;
  }

  // Whether the stop button has been pressed.
  bool GoOn() { return ui_.GoOn(); }

  Services& ui_;
  std::vector<std::string>& files_;
  std::vector<LeftOut>& left_out_;
};

}  // namespace

std::string CollectionAbortedText() { return Tr("ファイルの収集を中止しました"); }

std::string DanglingLinkText() { return Tr("リンク先がありません"); }

bool WalkOrderLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (FoldedAscii(a[i]) != FoldedAscii(b[i])) return FoldedAscii(a[i]) < FoldedAscii(b[i]);
  if (a.size() != b.size()) return a.size() < b.size();
  // The same name but for the case of letters: byte order, so that the
  // order is total and does not depend on the listing's.
  for (std::size_t i = 0; i < common; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  return false;
}

Collection CollectDrop(Services& ui, std::vector<std::string>& files,
                       std::vector<LeftOut>& left_out, const std::vector<std::string>& paths) {
  files.clear();
  left_out.clear();
  ui.ShowCollecting(0);
  Walk walk(ui, files, left_out);
  Collection collection = Collection::Complete;
  for (const std::string& path : paths) {
    collection = walk.Dropped(path);
    if (collection != Collection::Complete) break;
  }
  ui.EndCollecting();
  return collection;
}

}  // namespace zk
