#pragma once

#include <cstdint>
#include <string>

#include "system/file.h"
#include "system/folder.h"

namespace zk {

// A file that a function creates (an info file, a repair file, a saved log,
// a dummy file). It is written without a name in the folder of its final
// name (O_TMPFILE) and linked under that name only in Commit, once it is
// complete and on the disk. Until then an older file of the final name
// stays untouched and the folder shows nothing new; destroyed without
// Commit (an error, an abort) the file is gone, and so it is when the
// process is killed: the system frees a file that has no name once its last
// descriptor closes. So a full disk, a killed process or an abort never
// leaves a partial file behind, under the final name or any other.
//
// A file system that has no files without a name (some network and FUSE
// file systems) gets a hidden temporary name instead, ".zkzk-part-" and six
// letters or digits, removed again without Commit; only a killed process
// leaves one of those behind, and folder walks pass them over
// (IsOutputTemporaryName).
class OutputFile {
 public:
  // Creates the file. Raises like File::Create, and raises at once when the
  // final name could never be taken, rather than after all the writing:
  // "ファイル名が長すぎます" for a name too long, and "I/O エラー (21)"
  // (the system's text for a folder where a file was meant) when a folder, or a link to one, stands
  // under it. The file writes through `faults` when given (File's test
  // seam); they must outlive it.
  explicit OutputFile(const std::string& final_path, FileFaults* faults = nullptr);
  // The same with `final_name` taken against `folder`, which the output
  // file keeps until it is done.
  OutputFile(Folder folder, const std::string& final_name, FileFaults* faults = nullptr);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  File& file() { return file_; }
  // Both taken against the folder. The temporary name is empty while the
  // file has none, which is the rule.
  const std::string& FinalPath() const { return final_path_; }
  const std::string& TemporaryPath() const { return temp_path_; }

  // Flushes the file to the disk and gives it the final name, replacing a
  // file of that name in one rename, so that the name never stands empty;
  // then closes it.
  void Commit();
  // Drops the file now (what the destructor does otherwise).
  void Discard();

 private:
  // Links the file that has no name under the final name.
  void LinkInPlace();

  Folder folder_;
  std::string final_path_;
  std::string temp_path_;
  File file_;
  bool done_ = false;
};

// True for a name that an OutputFile gives its file while writing it on a
// file system without files that have no name: ".zkzk-part-" and six
// letters or digits. A killed run may leave one behind; it is nobody's
// input.
bool IsOutputTemporaryName(const std::string& name);
// The temporary name that `random_bits` pick for the final name
// `final_path`, in its folder: the name IsOutputTemporaryName knows.
std::string OutputTemporaryName(const std::string& final_path, std::uint64_t random_bits);

}  // namespace zk
