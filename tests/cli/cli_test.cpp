// Runs the built zkzk-cli as a script would: arguments in, stdout, stderr
// and exit status out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/text.h"
#include "shell/dispatch.h"
#include "support/reference.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  std::vector<std::string> OutLines() const { return Lines(out); }
  std::vector<std::string> ErrLines() const { return Lines(err); }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

class CliTest : public testing::Test {
 protected:
  // Runs zkzk-cli with `args` in the temporary folder; stdout and stderr go
  // to files so that neither can block.
  Result Run(const std::vector<std::string>& args) {
    const int out = ::open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = Start(args, out);
    ::close(out);
    Result result = Finish(pid);
    result.out = TempDir::Read(io_ / "out");
    return result;
  }

  // Starts zkzk-cli with stdout on `out_fd` and stderr to a file.
  pid_t Start(const std::vector<std::string>& args, int out_fd) {
    std::vector<std::string> copies = args;
    copies.insert(copies.begin(), ZKZK_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err_path = io_ / "err";
    const pid_t pid = fork();
    if (pid == 0) {
      if (::chdir(dir.path().c_str()) != 0) _exit(120);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_fd < 0 || err < 0) _exit(121);
      ::dup2(out_fd, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::execv(argv[0], argv.data());
      _exit(122);
    }
    return pid;
  }

  // Waits for the end of the run; stderr is read from its file, stdout is
  // the caller's to fill in.
  Result Finish(pid_t pid) {
    Result result;
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.err = TempDir::Read(io_ / "err");
    return result;
  }

  TempDir dir;  // the files the runs work on

 private:
  TempDir io_;  // the captured output, apart so that walks don't see it
};

TEST_F(CliTest, UsageErrorsEndWithStatusTwo) {
  const std::string file = dir.Write("f.bin", "data");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"repair"},
      {"nosuch", file},
      {"8", file},
      {"crc-list", "--crc", "8", file},
      {"cut", "--cut-kib", "3", file},
      {"cut", "--cut-kib", "32768", file},
      {"dummy", "--unit", "GB", file},
      {"repair", "--bogus", file},
      {"repair", "--choose", file},  // --choose takes the path: none left
  };
  for (const std::vector<std::string>& args : cases) {
    const Result r = Run(args);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err, "") << shown;
  }
  // Nothing ran: no info file appeared.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(CliTest, HelpNamesFunctionsAndExitStatusesAndVersionPrintsNameAndVersion) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"crc-verify", "check-tags", "--cut-kib", "--save-log", "Exit status",
                           "2  usage error", "3  an input/output error"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;

  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zkzk-cli " ZKZK_PROJECT_VERSION "\n");
}

// --dry-run shows what a drop of the paths collects: relative paths made
// absolute, folders walked depth first in listing order, hidden files
// included, folders left out.
TEST_F(CliTest, PathsAreCollectedLikeADrop) {
  fs::create_directories(dir / "top/sub");
  dir.Write("top/.hidden", "h");
  dir.Write("top/sub/b", "b");
  dir.Write("top/a", "a");
  dir.Write("last", "l");

  const Result r = Run({"--dry-run", "0", "./top/", "missing", "last"});

  std::vector<std::string> expected;
  test::ExpectedWalk(dir / "top", expected);
  expected.push_back(dir / "last");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.OutLines(), expected);
}

TEST_F(CliTest, RefusalsEndWithStatusOne) {
  const std::string a = dir.Write("a", "a");
  const std::string b = dir.Write("b", "b");
  fs::create_directories(dir / "empty");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"repair", a, b}, kSeveralFilesText},
      {{"cut", "--cut-kib", "1", dir.path()}, kSeveralFilesText},
      {{"crc-verify", dir / "empty"}, kNoFileText},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.OutLines(), std::vector<std::string>{c.line});
    EXPECT_EQ(r.err, "");
  }
}

// The block repair through the command line, from the damaged file to its
// repair: every step ends with status 0 and the box on stderr.
TEST_F(CliTest, BlockRepairRoundTrip) {
  std::string good(200000, '\0');
  for (std::size_t i = 0; i < good.size(); ++i) good[i] = static_cast<char>(i * 7 + i / 251);
  std::string damaged = good;
  damaged[70000] ^= 0x55;
  fs::create_directories(dir / "damaged");
  fs::create_directories(dir / "good");
  dir.Write("damaged/movie.avi", damaged);
  dir.Write("good/movie.avi", good);
  const std::string info = "[ZKZK] movie.avi (200,000).zkc";
  const std::string repair = "[ZKZK] movie.avi (200,000).zkr";

  Result r = Run({"repair", "damaged/movie.avi"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "情報: 完了しました\n");
  fs::copy_file(dir / "damaged/" + info, dir / "good/" + info);

  r = Run({"0", "good/" + info});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "情報: 完了しました\n");
  fs::copy_file(dir / "good/" + repair, dir / "damaged/" + repair);

  r = Run({"repair", dir / "damaged/" + repair});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "情報: 完了しました\n");
  EXPECT_EQ(TempDir::Read(dir / "damaged/movie.avi"), good);
}

// The open dialog is cancelled unless --choose names the file; a Yes/No box
// is answered No unless --yes.
TEST_F(CliTest, DialogsAndQuestionsAreAnsweredFromOptions) {
  dir.Write("movie.avi", std::string(1000, 'a'));
  ASSERT_EQ(Run({"repair", "movie.avi"}).status, 0);
  const std::string info = dir / "[ZKZK] movie.avi (1,000).zkc";
  fs::create_directories(dir / "elsewhere");
  fs::rename(dir / "movie.avi", dir / "elsewhere/renamed.avi");

  Result r = Run({"repair", info});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines().back(), "中止しました");

  // Larger than recorded: the size question comes first.
  dir.Write("elsewhere/renamed.avi", std::string(1001, 'b'));
  r = Run({"repair", info, "--choose", "elsewhere/renamed.avi"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "警告: ファイルサイズが違います。強行しますか？\n");

  r = Run({"repair", "--yes", "--choose", "elsewhere/renamed.avi", info});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.ErrLines(),
            (std::vector<std::string>{"警告: ファイルサイズが違います。強行しますか？",
                                      "情報: 完了しました"}));
}

// An input/output error ends the run with the error box and status 3; the
// log saved afterwards keeps what the function wrote.
TEST_F(CliTest, InputOutputErrorEndsWithStatusThree) {
  dir.Write("short.zkr", "zkr32");  // the header fields lie past its end
  const Result r = Run({"repair", "short.zkr", "--save-log", "log.txt"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "ZKZK Ver. " ZKZK_PROJECT_VERSION ": ファイルの末尾以降を読み込みました.\n");
  ASSERT_FALSE(r.OutLines().empty());
  std::string saved;
  for (const std::string& line : r.OutLines()) saved += *Utf8ToCp932(line) + "\r\n";
  EXPECT_EQ(TempDir::Read(dir / "log.txt"), saved);
}

// The CRC tags through the command line: the width from --crc, the
// questions answered from --yes, and status 1 for a mismatch or a rename
// that failed.
TEST_F(CliTest, CrcTagsInFileNames) {
  fs::create_directories(dir / "tree/sub");
  dir.Write("tree/a.txt", "123456789");
  dir.Write("tree/sub/b", "");
  const std::string a16 = "tree/a [CRC_6F91].txt";
  const std::string b16 = "tree/sub/b [CRC_FFFF]";

  Result r = Run({"tag", "--crc", "16", "tree"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines(), std::vector<std::string>{"中止しました"});
  EXPECT_EQ(r.err, "警告: ドロップしたファイル全ての名前にCRCをつけます\n");
  EXPECT_TRUE(FileExists(dir / "tree/a.txt"));

  r = Run({"tag", "--crc", "16", "--yes", "tree"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(FileExists(dir / a16));
  EXPECT_TRUE(FileExists(dir / b16));
  EXPECT_EQ(r.ErrLines().back(), "情報: 完了しました");

  r = Run({"check-tags", "tree"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "情報: 完了しました\n");
  dir.Write(b16, "changed");
  r = Run({"4", "tree"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("× b [CRC_FFFF]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("◎ a [CRC_6F91].txt\n"), std::string::npos) << r.out;
  dir.Write(b16, "");

  r = Run({"untag", "tree"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(FileExists(dir / a16));
  r = Run({"untag", "--yes", "tree"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(FileExists(dir / "tree/a.txt"));
  EXPECT_TRUE(FileExists(dir / "tree/sub/b"));

  // The 32-bit name of a.txt is taken already: a.txt stays as it is.
  dir.Write("tree/a [CRC32_CBF43926].txt", "other");
  r = Run({"tag", "--yes", "tree"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(FileExists(dir / "tree/a.txt"));
  EXPECT_TRUE(FileExists(dir / "tree/sub/b [CRC32_00000000]"));
  EXPECT_EQ(TempDir::Read(dir / "tree/a [CRC32_CBF43926].txt"), "other");
}

// The CRC list through the command line: a folder listed with --save-log
// verifies all "◎ " from the saved list (status 0); a changed file, or a
// file that is no CRC list, ends with status 1. --crc 16 lists CRC-16.
TEST_F(CliTest, CrcListSavedAndVerified) {
  fs::create_directories(dir / "docs");
  dir.Write("docs/abc.txt", "abc");
  dir.Write("docs/日本語.txt", "123456789");
  std::vector<std::string> files;
  test::ExpectedWalk(dir / "docs", files);

  Result r = Run({"crc-list", "--save-log", "docs/list.crc", "docs"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "情報: 完了しました\n");
  ASSERT_EQ(r.OutLines().size(), 6u);
  EXPECT_EQ(r.OutLines()[0], "Name        CRC32     Bytes");

  r = Run({"crc-verify", "docs/list.crc"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> marks;
  for (const std::string& file : files) marks.push_back("◎ " + file.substr(file.rfind('/') + 1));
  marks.insert(marks.end(), {"", "◎ 2  × 0  △ 0"});
  EXPECT_EQ(r.OutLines(), marks);
  EXPECT_EQ(r.err, "情報: 完了しました\n");

  dir.Write("docs/日本語.txt", "12345678");
  r = Run({"crc-verify", "docs/list.crc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines().back(), "◎ 1  × 1  △ 0");

  r = Run({"crc-verify", "docs/abc.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines(), std::vector<std::string>{"CRCリストのフォーマットが不正です"});
  EXPECT_EQ(r.err, "");

  r = Run({"crc-list", "--crc", "16", "docs/abc.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"Name     CRC   Bytes", "-------  ----  -----",
                                                    "abc.txt  61DA      3", std::string(20, '-'),
                                                    "Total  1 Files  3 Bytes"}));
}

// The tail cut asks first: without --yes the file stays whole; --cut-kib
// sets the amount, and a file smaller than that is refused.
TEST_F(CliTest, TailCutOnlyWithYes) {
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  dir.Write("f.bin", data);
  const std::string question = "警告: ファイルの末尾を削除します\n";

  Result r = Run({"cut", "--cut-kib", "1", "f.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "中止しました\n");
  EXPECT_EQ(r.err, question);
  EXPECT_EQ(TempDir::Read(dir / "f.bin"), data);

  r = Run({"cut", "--cut-kib", "1", "--yes", "f.bin"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "カット完了\n");
  EXPECT_EQ(r.err, question);
  EXPECT_EQ(TempDir::Read(dir / "f.bin"), data.substr(0, 5000 - 1024));

  r = Run({"6", "--cut-kib", "4", "--yes", "f.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ファイルが小さすぎます\n");
  EXPECT_EQ(fs::file_size(dir / "f.bin"), 5000u - 1024);
}

// Dummy files beside every file of a walked folder, named by --prefix,
// --unit and --ext; no box. A file of the user's under a dummy's name is
// kept, and the run ends with status 1.
TEST_F(CliTest, DummyFilesFollowTheirOptions) {
  fs::create_directories(dir / "tree/sub");
  fs::resize_file(dir.Write("tree/a.bin", ""), 1234567);
  dir.Write("tree/sub/b", "12345");

  Result r = Run({"dummy", "tree"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.OutLines().back(), "終了しました");
  EXPECT_EQ(fs::file_size(dir / "tree/a.bin (1,234,567).txt"), 100u);
  EXPECT_EQ(fs::file_size(dir / "tree/sub/b (5).txt"), 100u);

  r = Run({"dummy", "--prefix", "ダミー_", "--ext", "", "--unit", "KB", "tree/a.bin"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"ダミー_a.bin (1,205KB)", "終了しました"}));
  EXPECT_TRUE(FileExists(dir / "tree/ダミー_a.bin (1,205KB)"));

  dir.Write("tree/a.bin (1MB).dat", "the user's");
  r = Run({"7", "--unit", "MB", "--ext", ".dat", "tree/a.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines(),
            (std::vector<std::string>{
                "「a.bin (1MB).dat」と同じ名前のファイルがあるため、作成しませんでした",
                "終了しました"}));
  EXPECT_EQ(TempDir::Read(dir / "tree/a.bin (1MB).dat"), "the user's");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Ctrl-C is the abort button: the interrupt reaches the checksum loop of a
// large file, which stops; the function reports the abort.
TEST_F(CliTest, InterruptAbortsTheRunningFunction) {
  // Sparse, so that it takes no room yet reads for seconds at most: long
  // enough that the interrupt lands while the blocks are being read.
  std::filesystem::resize_file(dir.Write("big.bin", ""), std::uintmax_t{1} << 30);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = Start({"repair", "big.bin"}, pipe_fds[1]);
  ::close(pipe_fds[1]);

  // The first log line comes right before the block loop.
  std::string out;
  char c;
  while (out.find('\n') == std::string::npos && ::read(pipe_fds[0], &c, 1) == 1) out += c;
  ::kill(pid, SIGINT);
  for (ssize_t n; (n = ::read(pipe_fds[0], &c, 1)) == 1;) out += c;
  ::close(pipe_fds[0]);
  Result r = Finish(pid);
  r.out = out;

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines(),
            (std::vector<std::string>{"情報ファイル(*.zkc)生成開始", "中断しました。"}));
  EXPECT_EQ(r.err, "");  // no box after an abort
  EXPECT_FALSE(FileExists(dir / "[ZKZK] big.bin (1,073,741,824).zkc"));
}

}  // namespace
}  // namespace zk
