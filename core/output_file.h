#pragma once

#include <string>

#include "core/file.h"

namespace zk {

// A file that a function creates (an info file, a repair file, a saved log,
// a dummy file). It is written under a temporary name in the folder of its
// final name and takes that name only in Commit, once it is complete and on
// the disk. Until then an older file of the final name stays untouched;
// destroyed without Commit (an error, an abort), the temporary file is
// removed. So a full disk, a killed process or an abort never leaves a
// partial file under the final name.
class OutputFile {
 public:
  // Creates the temporary file. Raises like File::Create, and raises
  // "ファイル名が長すぎます" (ENAMETOOLONG's text) at once when the final
  // name could never be created, rather than after all the writing. The
  // file writes through `faults` when given (File's test seam); they must
  // outlive it.
  explicit OutputFile(const std::string& final_path, FileFaults* faults = nullptr);
  // The same with `final_name` taken against `folder`, which the output
  // file keeps until it is done.
  OutputFile(Folder folder, const std::string& final_name, FileFaults* faults = nullptr);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  File& file() { return file_; }
  // Both taken against the folder.
  const std::string& FinalPath() const { return final_path_; }
  const std::string& TemporaryPath() const { return temp_path_; }

  // Flushes the file to the disk, closes it and renames it to the final
  // name, replacing a file of that name.
  void Commit();
  // Removes the temporary file now (what the destructor does otherwise).
  void Discard();

 private:
  Folder folder_;
  std::string final_path_;
  std::string temp_path_;
  File file_;
  bool done_ = false;
};

}  // namespace zk
