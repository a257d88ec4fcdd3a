#include "system/output_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "system/error.h"
#include "system/path.h"

namespace zk {
namespace {

using test::TempDir;

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The two ways an output file is written: without a name, and, on a file
// system that has no such files (the seam refuses the unnamed create),
// under a hidden temporary name.
struct Way {
  const char* name;
  bool named;
};
constexpr Way kWays[] = {{"without a name", false}, {"under a temporary name", true}};

// A seam that refuses the unnamed create when the way is the named one.
FileFaults FaultsFor(const Way& way) {
  FileFaults faults;
  if (way.named) faults.Arm(FileOp::CreateUnnamed, 1, FileFault::NotSupported);
  return faults;
}

TEST(OutputFile, TakesItsNameOnlyWhenCommitted) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    const std::string target = dir.Write("out.txt", "older");
    FileFaults faults = FaultsFor(way);
    {
      OutputFile out(target, &faults);
      out.file().Write("newer", 5);
      EXPECT_EQ(TempDir::Read(target), "older");
      const std::string temporary = std::filesystem::path(out.TemporaryPath()).filename();
      if (way.named) {
        EXPECT_TRUE(IsOutputTemporaryName(temporary)) << temporary;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{temporary, "out.txt"}));
      } else {
        EXPECT_EQ(temporary, "");
        EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
      }
      out.Commit();
    }
    EXPECT_EQ(TempDir::Read(target), "newer");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u) << "created with the usual permissions, not mkstemp's 0600";

    // A new name is taken as well as an old one replaced.
    {
      OutputFile out(dir / "new.txt", &faults);
      out.file().Write("new", 3);
      out.Commit();
    }
    EXPECT_EQ(TempDir::Read(dir / "new.txt"), "new");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"new.txt", "out.txt"}));
  }
}

TEST(OutputFile, LeftUncommittedLeavesTheOlderFileAndNoTrace) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    const std::string target = dir.Write("out.txt", "older");
    FileFaults faults = FaultsFor(way);
    try {
      OutputFile out(target, &faults);
      out.file().Write("partial", 7);
      throw Error("ディスクがいっぱいです");
    } catch (const Error&) {
    }
    EXPECT_EQ(TempDir::Read(target), "older");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
    {
      OutputFile out(dir / "new.txt", &faults);
      out.Discard();
    }
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
  }
}

// Giving the file its name needs no right beyond writing the folder: a
// user without root's capabilities (the test drops them in a child when it
// runs as root) replaces an older file and takes a new name alike.
TEST(OutputFile, AnOrdinaryUserCommitsAsWell) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  dir.Write("older.txt", "older");
  ASSERT_EQ(::chmod((dir / "older.txt").c_str(), 0666), 0);
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(2);
    try {
      for (const char* name : {"older.txt", "new.txt"}) {
        OutputFile out(dir / name);
        out.file().Write("newer", 5);
        out.Commit();
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TempDir::Read(dir / "older.txt"), "newer");
  EXPECT_EQ(TempDir::Read(dir / "new.txt"), "newer");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"new.txt", "older.txt"}));
}

// A process killed while it writes an output file leaves nothing behind:
// the file had no name yet, and the system frees it with the process.
TEST(OutputFile, AKilledProcessLeavesNoTrace) {
  TempDir dir;
  const std::string target = dir.Write("out.txt", "older");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    try {
      OutputFile out(target);
      out.file().Write("partial", 7);
      const char byte = 1;
      (void)!::write(fds[1], &byte, 1);
      for (;;) ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(fds[1]);
  char byte = 0;
  ASSERT_EQ(::read(fds[0], &byte, 1), 1);
  ::close(fds[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(TempDir::Read(target), "older");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
}

// The temporary names, as folder walks recognise them: the prefix and six
// letters or digits, nothing else.
TEST(OutputFile, TemporaryNamesAreRecognisedExactly) {
  struct Case {
    std::string name;
    bool temporary;
  };
  const Case cases[] = {
      {".zkzk-part-aZ09xY", true},   {".zkzk-part-aZ09x", false},
      {".zkzk-part-aZ09xYz", false}, {".zkzk-part-aZ-9xY", false},
      {"zkzk-part-aZ09xY", false},   {std::string(".zkzk-part-aZ\0xYz", 17), false},
      {"a.zkzk-part-aZ09xY", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOutputTemporaryName(c.name), c.temporary) << c.name;
  // The names picked for a final name lie in its folder and are known.
  for (const std::uint64_t bits : {std::uint64_t{0}, std::uint64_t{61}, ~std::uint64_t{0}}) {
    const std::string picked = OutputTemporaryName("/a/b/out.txt", bits);
    EXPECT_EQ(ExtractFileDir(picked), "/a/b/") << picked;
    EXPECT_TRUE(IsOutputTemporaryName(ExtractFileName(picked))) << picked;
  }
}

// In a folder held open, the file is made and named there, wherever the
// folder has moved meanwhile.
TEST(OutputFile, InAFolderHeldOpen) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  {
    OutputFile out(Folder::Holding(dir / "sub/x"), "out.txt");
    out.file().Write("data", 4);
    std::filesystem::rename(dir / "sub", dir / "moved");
    out.Commit();
  }
  EXPECT_EQ(TempDir::Read(dir / "moved/out.txt"), "data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "moved"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(OutputFile, ANameTooLongFailsBeforeAnythingIsWritten) {
  TempDir dir;
  try {
    OutputFile out(dir / std::string(256, 'a'));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "ファイル名が長すぎます");
  }
  EXPECT_TRUE(Names(dir).empty());
  EXPECT_THROW(OutputFile(dir / "no/such/folder.txt"), Error);
}

// A folder under the final name, or a link to one, could never be
// replaced: that is known at once, not after the writing.
TEST(OutputFile, AFolderUnderTheNameFailsBeforeAnythingIsWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_directory_symlink(dir / "folder", dir / "link");
  for (const char* name : {"folder", "link"}) {
    try {
      OutputFile out(dir / name);
      ADD_FAILURE() << name << ": no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "I/O エラー (21)") << name;
    }
  }
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"folder", "link"}));
}

}  // namespace
}  // namespace zk
