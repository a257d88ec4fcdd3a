// Files deeper than the system takes in one path are read, looked at,
// listed, renamed and written beside like any other.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/deep_tree.h"
#include "support/temp_dir.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/folder.h"
#include "system/folder_listing.h"
#include "system/output_file.h"

namespace zk {
namespace {

using test::DeepTree;
using test::TempDir;

TEST(LongName, AFilePastThePathLimitIsHandledLikeAnyOther) {
  TempDir dir;
  // Declared after `dir`, so it is destroyed first, while the temporary folder still stands.
  const DeepTree tree(dir.path(), 220, "twenty-byte-folder-", "data.bin", "0123456789");
  const std::string file = tree.File();

  const FileStatus status = StatusOf(file);
  EXPECT_EQ(status.kind, FileStatus::Kind::RegularFile);
  EXPECT_EQ(status.size, 10);

  File opened = File::OpenRead(file);
  std::string bytes(10, '\0');
  // Read takes exactly the 10 bytes asked for or raises, so a short read cannot pass unnoticed.
  opened.Read(bytes.data(), bytes.size());
  opened.Close();
  EXPECT_EQ(bytes, "0123456789");

  auto listed = ListFolder(tree.Folder());
  const auto* entries = std::get_if<std::vector<FolderEntry>>(&listed);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].name, "data.bin");

  // The folder is held open and the short name is taken against it, so this look does not need the
  // whole path again.
  const Folder holding = Folder::Holding(file);
  EXPECT_TRUE(IsRegularFile(holding, "data.bin"));

  // Folder() is joined to names without a separator, so its result has to end in one.
  ASSERT_EQ(RenameFile(file, tree.Folder() + "renamed.bin"), Rename::Done);
  // A name that stands is taken even when it is the file's own: renaming a file to itself is
  // refused, not counted as done.
  EXPECT_EQ(RenameFile(tree.Folder() + "renamed.bin", tree.Folder() + "renamed.bin"),
            Rename::NameTaken);
  ASSERT_EQ(RenameFile(tree.Folder() + "renamed.bin", file), Rename::Done);

  {
    // The block ends the output's life after Commit and before the file is looked at by name.
    OutputFile output(tree.Folder() + "out.txt");
    output.file().Write("abc", 3);
    output.Commit();
  }
  EXPECT_EQ(StatusOf(tree.Folder() + "out.txt").size, 3);
  DeleteFile(tree.Folder() + "out.txt");
  EXPECT_EQ(StatusOf(tree.Folder() + "out.txt").kind, FileStatus::Kind::Missing);
}

}  // namespace
}  // namespace zk
