#pragma once

// Questions about names and the answers of one system call each: what
// stands under a name, whether two names are one file, deleting and
// renaming, and the current folder.

#include <cstdint>
#include <optional>
#include <string>

#include "system/error.h"
#include "system/file.h"
#include "system/folder.h"

namespace zk {

// A moment as the file system records it.
struct FileTime {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// What one look at a name finds.
struct FileStatus {
  enum class Kind {
    Missing,  // nothing of the name, or a file stands where its way needs a folder
    RegularFile,
    Folder,
    Link,        // a symbolic link, seen only where links are not followed
    Other,       // a device, a FIFO or a socket
    Unreadable,  // the look failed otherwise (no right to a folder on the way): `failure`
  };
  Kind kind = Kind::Missing;
  std::int64_t size = 0;  // a regular file's
  FileId id;
  FileTime modified;    // the last change of the bytes
  FileTime changed;     // the last change of anything of the file: bytes, name, rights
  std::string failure;  // Unreadable: the system's text (Failure), as an Error carries it
};

// Whether a look follows a link at the end of the name (those on its way
// are always followed).
enum class Links { Follow, DoNotFollow };

// `name` taken against `folder` (Folder's rule), or a plain path.
FileStatus StatusOf(const Folder& folder, const std::string& name, Links links = Links::Follow);
FileStatus StatusOf(const std::string& path, Links links = Links::Follow);

// True for a regular file, a link to one included.
bool IsRegularFile(const std::string& path);
bool IsRegularFile(const Folder& folder, const std::string& name);
// True when both exist and are the same file (device and inode): however
// it is spelled, through links or other folders.
bool SameFile(const std::string& a, const std::string& b);
bool SameFile(const Folder& folder_a, const std::string& a, const Folder& folder_b,
              const std::string& b);
// True for an existing file (a link to a file included), false for a folder
// or nothing.
bool FileExists(const std::string& path);
bool FileExists(const Folder& folder, const std::string& name);
// True for a folder, a link to one included.
bool FolderExists(const Folder& folder, const std::string& name);

void DeleteFile(const std::string& path);

// Renames, but never replaces an existing target: NameTaken when a file (or
// anything else) holds the new name, which is left as it was. Raises the
// system's text on any other failure.
enum class Rename { Done, NameTaken };
[[nodiscard]] Rename RenameFile(const std::string& from, const std::string& to);

// The current folder, spelled from the root. Empty when the system cannot
// tell it (removed, or beyond reach); `why`, when given, then says why.
std::string CurrentFolder(Failure* why = nullptr);

// `path` spelled from the root through no link, "." or "..": the folder
// or file it names as it lies on the disk. Nothing when it does not
// resolve.
std::optional<std::string> RealPath(const std::string& path);

}  // namespace zk
