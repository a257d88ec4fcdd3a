// The seam's Windows half, where it differs from Linux: names as the
// system takes them, share modes in place of locks, outputs under hidden
// names, listings, CP932 through the system's converter.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/error_message.h"
#include "support/temp_dir.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/folder.h"
#include "system/folder_listing.h"
#include "system/native_access_windows.h"
#include "system/output_file.h"
#include "system/text_conversion.h"

namespace zk {
namespace {

using test::MessageOf;
using test::TempDir;

// The iterator gives entries in no promised order, hence the sort before a test compares them with
// a literal list. Hidden entries are listed too, so an exact match also shows that no temporary
// output is left.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// For a path that does not exist the system returns INVALID_FILE_ATTRIBUTES, which has every bit
// set; a set bit tells something only of a file known to exist.
DWORD Attributes(const std::string& path) {
  return ::GetFileAttributesW(SystemName(Folder(), path).c_str());
}

TEST(WindowsNames, AsTheSystemTakesThem) {
  struct Case {
    const char* name;
    const wchar_t* system_name;
  };
  // Slashes become backslashes and "." and ".." are resolved: in the second row "old" and the ".."
  // after it cancel out. A name that already begins with "\\?\" must pass unchanged, since the
  // system takes what follows that prefix literally.
  const Case cases[] = {
      {"C:/data/movie.avi", LR"(C:\data\movie.avi)"},
      {R"(C:\data\.\old\..\movie.avi)", LR"(C:\data\movie.avi)"},
      {R"(\\server\share\movie.avi)", LR"(\\server\share\movie.avi)"},
      {"//server/share/a/../movie.avi", LR"(\\server\share\movie.avi)"},
      {R"(\\?\C:\as\it\stands)", LR"(\\?\C:\as\it\stands)"},
      {"C:/表/ファイル.bin", L"C:\\表\\ファイル.bin"},  // format text
  };
  for (const Case& c : cases) EXPECT_EQ(SystemName(Folder(), c.name), c.system_name) << c.name;

  // Past the old limit of 260, the prefix that lifts it; shares by theirs.
  const std::string deep(300, 'd');
  // Behind the prefix the system no longer converts "/" itself, so the name must be converted
  // before the prefix is added. A share gives up its two leading backslashes for "\\?\UNC\".
  // Nothing is created here, so one part of 300 letters does no harm.
  EXPECT_EQ(SystemName(Folder(), "C:/" + deep), LR"(\\?\C:\)" + WideText(deep));
  EXPECT_EQ(SystemName(Folder(), "//server/share/" + deep),
            LR"(\\?\UNC\server\share\)" + WideText(deep));
}

TEST(WindowsNames, RootedOrNot) {
  // Rooted is wider than absolute: "C:a" still depends on the drive's current folder and "/a" on
  // the current drive, yet neither can be appended to another folder's path. The empty name counts
  // as relative.
  for (const char* rooted : {"C:/a", "c:\\a", "C:a", "/a", "\\a", "\\\\server\\share"})
    EXPECT_TRUE(IsRootedName(rooted)) << rooted;
  for (const char* relative : {"a", "a/b", ".\\a", "..", ""})
    EXPECT_FALSE(IsRootedName(relative)) << relative;
}

TEST(WindowsNames, AFolderHeldOpenStaysWhenTheCurrentFolderChanges) {
  TempDir dir;
  std::filesystem::create_directory(dir / "held");
  dir.Write("held/x.txt", "x");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const Folder folder = Folder::Holding("held/x.txt");
  // Going back before the open is the point of the test: "held/x.txt" no longer leads to the file
  // from here, so the open succeeds only if Holding fixed the folder while the name was still
  // good.
  std::filesystem::current_path(before);
  EXPECT_EQ(File::OpenRead(folder, "x.txt").Size(), 1);
  EXPECT_EQ(folder.PathOf("x.txt"), "held/x.txt");  // as the user named it
  // A rooted name is not joined to the held folder but comes back as given.
  EXPECT_EQ(folder.PathOf("D:\\y.txt"), "D:\\y.txt");
}

TEST(WindowsNames, NamesLongerThanTheOldLimitWork) {
  TempDir dir;
  std::string path = dir.path();
  // Six parts of 61 characters, separators included, add 366 to the temporary folder's path, so
  // the limit of 260 is passed wherever that folder lies. Each part alone stays short enough for
  // the file system.
  for (int i = 0; i < 6; ++i) {
    path += "/" + std::string(60, static_cast<char>('a' + i));
    ASSERT_TRUE(::CreateDirectoryW(SystemName(Folder(), path).c_str(), nullptr)) << path;
  }
  const std::string file = path + "/表.bin";  // format text
  File::Create(file).Write("abc", 3);
  EXPECT_EQ(File::OpenRead(file).Size(), 3);
  EXPECT_EQ(StatusOf(file).kind, FileStatus::Kind::RegularFile);
  {
    OutputFile out(path + "/out.bin");
    out.file().Write("z", 1);
    out.Commit();
  }
  EXPECT_EQ(RenameFile(path + "/out.bin", path + "/renamed.bin"), Rename::Done);
  const auto listed = ListFolder(path);
  ASSERT_TRUE(std::holds_alternative<std::vector<FolderEntry>>(listed));
  std::vector<std::string> names;
  for (const FolderEntry& entry : std::get<std::vector<FolderEntry>>(listed))
    names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"renamed.bin", "表.bin"}));  // format text
  ::DeleteFileW(SystemName(Folder(), path + "/renamed.bin").c_str());
  ::DeleteFileW(SystemName(Folder(), file).c_str());
  // RemoveDirectoryW takes only an empty folder, so the two files go first and the folders follow
  // from the deepest up. Each pass cuts the last part off at the "/" that the loop above put
  // there.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(::RemoveDirectoryW(SystemName(Folder(), path).c_str())) << path;
    path = path.substr(0, path.rfind('/'));
  }
}

// What another open meets while a file is open: readers share it, a writer
// shares it with nobody, as the Linux build's locks have it.
TEST(WindowsShareModes, AFileInUseIsRefusedAtOnce) {
  enum class Open { Read, ReadWrite, Create };
  const auto open = [](Open how, const std::string& path) {
    switch (how) {
      case Open::Read:
        return File::OpenRead(path);
      case Open::ReadWrite:
        return File::OpenReadWrite(path);
      case Open::Create:
        return File::OpenStream(path, File::Mode::Create);
    }
    // Every enumerator returns inside the switch; this serves compilers that reckon with a value
    // outside the enum.
    return File();
  };
  struct Case {
    Open first;
    Open second;
    bool refused;
  };
  const Case cases[] = {
      {Open::Read, Open::Read, false},          {Open::Read, Open::ReadWrite, true},
      {Open::Read, Open::Create, true},         {Open::ReadWrite, Open::Read, true},
      {Open::ReadWrite, Open::ReadWrite, true}, {Open::Create, Open::Read, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("in use.bin", "kept");
    // Held to the end of the pass, so that the second open meets it; the second File is a
    // temporary and closes at once. Being declared after dir, it is also closed before dir is
    // destroyed.
    const File first = open(c.first, path);
    bool refused = false;
    try {
      open(c.second, path);
    } catch (const FileInUse& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find("in use.bin"), std::string::npos) << e.what();
    }
    EXPECT_EQ(refused, c.refused) << static_cast<int>(c.first) << static_cast<int>(c.second);
    // A refused Create must fail before it empties the file. This can be read back only behind a
    // reader: a first open that writes shares the file with nobody, so the check's own read would
    // be refused too.
    if (c.first == Open::Read) {
      EXPECT_EQ(TempDir::Read(path), "kept") << "not emptied";
    }
  }
}

TEST(WindowsShareModes, WhatIsNoFileOnADiskIsRefused) {
  TempDir dir;
  EXPECT_EQ(MessageOf([] { File::OpenRead("NUL"); }),
            "「NUL」は通常のファイルではありません");                            // format text
  EXPECT_EQ(MessageOf([&] { File::OpenRead(dir.path()); }), "I/O エラー (21)");  // format text
  EXPECT_EQ(MessageOf([&] { File::OpenRead(dir / "missing"); }),
            "ファイルが見つかりません");  // format text
  EXPECT_EQ(StatusOf(dir.path()).kind, FileStatus::Kind::Folder);
  EXPECT_EQ(StatusOf(dir / "missing").kind, FileStatus::Kind::Missing);
  // Windows reports a missing parent folder with another error code than a missing file; both must
  // come out as Missing.
  EXPECT_EQ(StatusOf(dir / "missing/deeper").kind, FileStatus::Kind::Missing);
}

TEST(WindowsOutputFile, WrittenUnderAHiddenNameAndMovedIntoPlace) {
  TempDir dir;
  const std::string target = dir.Write("out.txt", "older");
  {
    OutputFile out(target);
    out.file().Write("newer", 5);
    const std::string temporary = std::filesystem::path(out.TemporaryPath()).filename().string();
    EXPECT_TRUE(IsOutputTemporaryName(temporary)) << temporary;
    EXPECT_NE(Attributes(dir / temporary) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(TempDir::Read(target), "older");
    out.Commit();
  }
  EXPECT_EQ(TempDir::Read(target), "newer");
  // A rename carries a file's attributes along, so the hidden one has to be cleared for the final
  // name, or the user would not see the finished file.
  EXPECT_EQ(Attributes(target) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.txt"});

  // Discarded, or dropped by an error, it leaves nothing.
  {
    OutputFile out(dir / "new.txt");
    out.file().Write("partial", 7);
  }
  try {
    OutputFile out(dir / "new.txt");
    out.file().Write("partial", 7);
    // Stands in for a write that fails. Unwinding destroys the output before the handler is
    // entered, so the listing below sees the folder after the clean-up.
    throw Error("ディスクがいっぱいです");  // format text
  } catch (const Error&) {
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(WindowsOutputFile, TheTestSeamFailsItsCreation) {
  TempDir dir;
  FileFaults faults;
  faults.Arm(FileOp::CreateUnnamed, 1, FileFault::DiskFull);
  // The fault strikes in the constructor, before there is an object to write to or commit.
  EXPECT_EQ(MessageOf([&] { OutputFile out(dir / "out.txt", &faults); }),
            FileFaultText(FileFault::DiskFull));
  // Not supported is what every creation here meets: it goes on.
  faults.Arm(FileOp::CreateUnnamed, 2, FileFault::NotSupported);
  OutputFile out(dir / "out.txt", &faults);
  out.Commit();
  // The single name shows two things: the failed first attempt left nothing behind, and an output
  // committed without a write still takes its name.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.txt"});
}

// A change of case alone is no name taken (how the disk then spells it is
// the file system's).
TEST(WindowsRename, NeverReplacesAndRenamesACaseAlone) {
  TempDir dir;
  dir.Write("a.txt", "a");
  dir.Write("b.txt", "b");
  EXPECT_EQ(RenameFile(dir / "a.txt", dir / "b.txt"), Rename::NameTaken);
  EXPECT_EQ(TempDir::Read(dir / "b.txt"), "b");
  // Where case is ignored, "A.TXT" already exists as the very file being renamed, so a plain check
  // for an existing target would wrongly answer NameTaken.
  EXPECT_EQ(RenameFile(dir / "a.txt", dir / "A.TXT"), Rename::Done);
  EXPECT_EQ(TempDir::Read(dir / "A.TXT"), "a");
  EXPECT_EQ(Names(dir.path()).size(), 2u);
}

TEST(WindowsListing, KindsComeWithTheNames) {
  TempDir dir;
  dir.Write("file.txt", "x");
  std::filesystem::create_directory(dir / "folder");
  const auto listed = ListFolder(dir.path());
  ASSERT_TRUE(std::holds_alternative<std::vector<FolderEntry>>(listed));
  std::vector<std::string> seen;
  // The flags are folded into the name, "/" for a folder and "@" for a link, so one sorted
  // comparison checks names and kinds together: a file wrongly marked as a folder would show as
  // "file.txt/".
  for (const FolderEntry& entry : std::get<std::vector<FolderEntry>>(listed))
    seen.push_back(entry.name + (entry.is_folder ? "/" : "") + (entry.is_link ? "@" : ""));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"file.txt", "folder/"}));
  // A folder that cannot be listed gives a Failure rather than an empty list, so callers can tell
  // it from a folder with nothing in it.
  const auto missing = ListFolder(dir / "missing");
  ASSERT_TRUE(std::holds_alternative<Failure>(missing));
  EXPECT_EQ(std::get<Failure>(missing).kind, Failure::Kind::Missing);
}

TEST(WindowsTextConversion, Cp932ThroughTheSystem) {
  struct Case {
    const char* utf8;
    std::optional<std::string> cp932;
  };
  // The second byte of "表" is 0x5C, the code of a backslash, so a conversion that took bytes one
  // by one would find a separator there. The katakana of the next row take one byte each.
  const Case cases[] = {
      {"表.avi", std::string("\x95\x5C.avi")},  // format text
      {"ｱｲｳ", std::string("\xB1\xB2\xB3")},     // format text
      {"ä", std::nullopt},                      // no form, and no best fit
      {"😀", std::nullopt},                      // format text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertText(c.utf8, Encoding::Utf8, Encoding::Cp932), c.cp932) << c.utf8;
    // Only text that has a CP932 form is converted back, and it must return exactly as it was.
    if (c.cp932) {
      EXPECT_EQ(ConvertText(*c.cp932, Encoding::Cp932, Encoding::Utf8), c.utf8);
    }
  }
  EXPECT_EQ(ConvertText("\x81", Encoding::Cp932, Encoding::Utf8), std::nullopt);  // cut short
  // The length is given because the bytes contain zeros, at which a bare literal would end. Four
  // bytes make two whole units; the three below make "h" and half a unit, and the whole conversion
  // fails instead of returning "h".
  EXPECT_EQ(ConvertText(std::string("h\0i\0", 4), Encoding::Utf16Le, Encoding::Utf8), "hi");
  EXPECT_EQ(ConvertText(std::string("\0h\0", 3), Encoding::Utf16Be, Encoding::Utf8), std::nullopt);
}

}  // namespace
}  // namespace zk
