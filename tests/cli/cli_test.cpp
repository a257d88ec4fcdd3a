// Runs the built zkzk-cli as a script would: arguments in, stdout, stderr
// and exit status out.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "shell/dispatch.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Whether the programs run under AddressSanitizer, whose shadow memory
// counts in what a process holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  long max_rss_kib = 0;  // the most memory the run held
  std::vector<std::string> OutLines() const { return Lines(out); }
  std::vector<std::string> ErrLines() const { return Lines(err); }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Who a run is: the test's own user, or a user without root's rights. The
// tests run as root in CI, which may read any file; there the run drops to
// nobody. A test run by a plain user runs as that user.
enum class As { Tester, PlainUser };
constexpr uid_t kNobody = 65534;

class CliTest : public testing::Test {
 protected:
  // Runs zkzk-cli with `args` in the temporary folder; stdout and stderr go
  // to files so that neither can block.
  Result Run(const std::vector<std::string>& args, As as = As::Tester) {
    const int out = ::open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = Start(args, out, as);
    ::close(out);
    Result result = Finish(pid);
    result.out = TempDir::Read(io_ / "out");
    return result;
  }

  // Starts zkzk-cli with stdout on `out_fd` and stderr to a file.
  pid_t Start(const std::vector<std::string>& args, int out_fd, As as = As::Tester) {
    std::vector<std::string> copies = args;
    copies.insert(copies.begin(), ZKZK_CLI_PATH);
    // The suite runs a second time with every run on one thread (the tests
    // named "one_thread.*"): what it checks must hold either way.
    if (const char* threads = std::getenv("ZKZK_CLI_TEST_THREADS"))
      copies.insert(copies.end(), {"--threads", threads});
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err_path = io_ / "err";
    const pid_t pid = fork();
    if (pid == 0) {
      // As a shell starts it: every signal at its default action, none
      // blocked, whatever the test runner set.
      for (const int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        ::signal(signal_number, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (::chdir(dir.path().c_str()) != 0) _exit(120);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_fd < 0 || err < 0) _exit(121);
      ::dup2(out_fd, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      // The locale of the run: the tests' own (C) unless a test set others.
      for (const auto& [name, value] : locale)
        if (value.empty() ? ::unsetenv(name.c_str()) != 0
                          : ::setenv(name.c_str(), value.c_str(), 1) != 0)
          _exit(124);
      if (as == As::PlainUser && ::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        _exit(123);
      ::execv(argv[0], argv.data());
      _exit(122);
    }
    return pid;
  }

  // Starts zkzk-cli with stdout on a pipe of the smallest size (a page), so
  // that the run waits in its next log line once a page of lines is unread.
  // Gives the pipe's end to read from (the child holds no copy of it), or
  // -1 when no such pipe can be made.
  pid_t StartOnSmallPipe(const std::vector<std::string>& args, int& read_fd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    if (::fcntl(fds[1], F_SETPIPE_SZ, 4096) < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return -1;
    }
    const pid_t pid = Start(args, fds[1]);
    ::close(fds[1]);
    read_fd = fds[0];
    return pid;
  }

  // Reads from `fd` until the end or the first line break; gives what came.
  static std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1) {
      line += c;
      if (c == '\n') break;
    }
    return line;
  }

  // Reads the rest of `fd`, then closes it.
  static std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  }

  // Waits for the end of the run; stderr is read from its file, stdout is
  // the caller's to fill in.
  Result Finish(pid_t pid) {
    Result result;
    int wait_status = 0;
    struct rusage usage = {};
    ::wait4(pid, &wait_status, 0, &usage);
    result.max_rss_kib = usage.ru_maxrss;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.err = TempDir::Read(io_ / "err");
    return result;
  }

  // A good copy of 200,000 bytes in good/movie.avi and the same file with
  // its second block damaged in damaged/movie.avi; returns the good bytes.
  std::string WriteRepairPair() {
    std::string good(200000, '\0');
    for (std::size_t i = 0; i < good.size(); ++i) good[i] = static_cast<char>(i * 7 + i / 251);
    std::string damaged = good;
    damaged[70000] ^= 0x55;
    std::filesystem::create_directories(dir / "damaged");
    std::filesystem::create_directories(dir / "good");
    dir.Write("damaged/movie.avi", damaged);
    dir.Write("good/movie.avi", good);
    return good;
  }

  TempDir dir;  // the files the runs work on
  // Locale variables the runs get, by name; an empty value unsets one.
  std::map<std::string, std::string> locale;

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
      {"tag", "--tag-form", "plain", file},
      // The window's items are no flag texts.
      {"crc-list", "--crc", "16bit", file},
      {"tag", "--tag-form", "[XXXXXXXX]", file},
      {"repair", "--bogus", file},
      {"repair", "--choose", file},  // --choose takes the path: none left
      // An unset variable of a script: a name that names nothing.
      {"crc-list", "--save-log", "", file},
      {"repair", "--choose", "", file},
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

// Every text of a run is English under an English locale, also where the
// machine has no such locale installed (the test's does not need one),
// and under a language the program has no catalog for; file names stay
// as they are. The texts checked here are the window's functions' that
// speak through the shared texts and the command line's own.
TEST_F(CliTest, AnEnglishLocaleGetsEnglishTexts) {
  const std::string info = "[ZKZK] movie.avi (200,000).zkc";
  const std::string repair = "[ZKZK] movie.avi (200,000).zkr";
  const auto copy = [this](const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(dir / to).parent_path());
    fs::copy_file(dir / from, dir / to, fs::copy_options::overwrite_existing);
  };
  for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(lang);
    locale = {{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LANG", lang}};
    const auto run = [this](const std::vector<std::string>& args) {
      const Result r = Run(args);
      for (const std::string* text : {&r.out, &r.err})
        EXPECT_FALSE(std::any_of(text->begin(), text->end(), [](char c) { return c & 0x80; }))
            << args[0] << ": " << *text;
      return r;
    };
    WriteRepairPair();
    dir.Write("small.bin", "small");
    run({"--help"});
    run({"nosuch", "x"});
    run({"crc-list", "--crc", "8", "x"});
    run({"repair", "damaged/movie.avi"});
    copy("damaged/" + info, "good/" + info);
    copy("damaged/" + info, "lone/" + info);
    run({"repair", "good/" + info});
    run({"repair", "lone/" + info});  // the good file is not there: asked for
    copy("good/" + repair, "damaged/" + repair);
    const Result repaired = run({"repair", "damaged/" + repair});
    EXPECT_EQ(repaired.status, 0);
    EXPECT_EQ(repaired.err, "Information: Done.\n");
    run({"cut", "--cut-kib", "1", "small.bin"});
    const Result cut = run({"cut", "--cut-kib", "1", "damaged/movie.avi"});
    EXPECT_EQ(cut.err, "Warning: Cut off the end of the file?\nThe last 1 KiB of \"" +
                           std::string(dir / "damaged/movie.avi") + "\"\n");
    EXPECT_EQ(cut.out, "Stopped.\n");
    run({"dummy", "--ext", "/x", "small.bin"});
    run({"repair", "small.bin", "damaged/movie.avi"});
    run({"repair", "missing.bin"});
    run({"cut", "--yes", "--cut-kib", "1", "missing.bin"});
  }
}

// Under a Japanese locale the command line's own texts are Japanese too:
// the help's lines and the usage errors. The functions' texts are
// Japanese in every locale but an English one.
TEST_F(CliTest, AJapaneseLocaleGetsTheCommandLinesOwnTextsInJapanese) {
  locale = {{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}};
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"使い方: zkzk-cli [オプション] FUNCTION PATH...",
                           "  -h,--help                   このヘルプを表示して終了する",
                           "  FUNCTION 必須               実行する機能（下記参照）",
                           "終了ステータス:", "  2  使い方の誤り"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;

  const Result usage = Run({"crc-list", "--crc", "8", "x"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err,
            "--crc: 8 は {16,32} のどれでもありません\n"
            "詳しくは --help を付けて実行してください。\n");
  const Result several = Run({"repair", dir.Write("a", "a"), dir.Write("b", "b")});
  EXPECT_EQ(several.out, std::string(kSeveralFilesText) + "\n");
}

// --dry-run shows what a drop of the paths collects: the paths go to the
// drop intake (whose walk is tested with it) in argument order, relative
// ones made absolute.
TEST_F(CliTest, PathsAreCollectedLikeADrop) {
  fs::create_directories(dir / "top/sub");
  dir.Write("top/sub/b", "b");
  dir.Write("last", "l");

  const Result r = Run({"--dry-run", "0", "./top/", "missing", "last"});

  // The path that is not there is named, and the run is not done whole.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.OutLines(),
            (std::vector<std::string>{
                dir / "top/sub/b", dir / "last",
                "「" + dir / "missing" +
                    "」を読み込めませんでした（ファイルが見つかりません）"}));  // format text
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
  const std::string good = WriteRepairPair();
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

// A file that the user may not write: the error box names it with the
// reason, the log says it is as it was, and it is. The same for the saved
// log, under a name in a folder that is not there, that the user may not
// write to or that holds a folder of the name.
TEST_F(CliTest, AFileThatCannotBeWrittenIsNamedAndKeptAsItWas) {
  const std::string good = WriteRepairPair();
  const std::string repair = "damaged/[ZKZK] movie.avi (200,000).zkr";
  ASSERT_EQ(Run({"repair", "damaged/movie.avi"}).status, 0);
  fs::rename(dir / "damaged/[ZKZK] movie.avi (200,000).zkc",
             dir / "good/[ZKZK] movie.avi (200,000).zkc");
  ASSERT_EQ(Run({"repair", "good/[ZKZK] movie.avi (200,000).zkc"}).status, 0);
  fs::rename(dir / "good/[ZKZK] movie.avi (200,000).zkr", dir / repair);
  fs::create_directories(dir / "ro");
  dir.Write("cut.bin", std::string(5000, 'c'));
  dir.Write("ro/list.crc", "an older list");
  fs::create_directories(dir / "folder.crc");
  // Readable by anyone, written by nobody (the superuser aside, whom the
  // runs leave).
  for (const char* folder : {"", "damaged", "good"}) fs::permissions(dir / folder, fs::perms::all);
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  for (const char* file : {"damaged/movie.avi", "cut.bin", repair.c_str()})
    fs::permissions(dir / file,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string denied = "（ファイルへのアクセスが拒否されました）.\n";
  const std::string damaged = TempDir::Read(dir / "damaged/movie.avi");

  Result r = Run({"cut", "--yes", "--cut-kib", "1", "cut.bin"}, As::PlainUser);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "ZKZK Ver. " ZKZK_PROJECT_VERSION ": 「" + dir / "cut.bin" +
                       "」に書き込めませんでした" + denied);
  EXPECT_EQ(r.OutLines(),
            std::vector<std::string>{"「" + dir / "cut.bin" + "」は変更していません"});
  EXPECT_EQ(TempDir::Read(dir / "cut.bin"), std::string(5000, 'c'));

  r = Run({"repair", repair}, As::PlainUser);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "ZKZK Ver. " ZKZK_PROJECT_VERSION ": 「" + dir / "damaged/movie.avi" +
                       "」に書き込めませんでした" + denied);
  ASSERT_FALSE(r.OutLines().empty());
  EXPECT_EQ(r.OutLines().back(), "「" + dir / "damaged/movie.avi" + "」は変更していません");
  EXPECT_TRUE(TempDir::Read(dir / "damaged/movie.avi") == damaged);

  struct Case {
    std::string name;
    std::string reason;
    std::vector<std::string> kept;  // the log's lines after the list's
  };
  const std::vector<Case> cases = {
      {"ro/list.crc",
       "ファイルへのアクセスが拒否されました",
       {"「" + dir / "ro/list.crc" + "」は変更していません"}},
      {"missing/list.crc", "ファイルが見つかりません", {}},
      {"folder.crc", "同じ名前のフォルダがあります", {}},
  };
  for (const Case& c : cases) {
    r = Run({"crc-list", "--save-log", c.name, "cut.bin"}, As::PlainUser);
    EXPECT_EQ(r.status, 3) << c.name;
    EXPECT_EQ(r.ErrLines(),
              (std::vector<std::string>{"情報: 完了しました",
                                        "ZKZK Ver. " ZKZK_PROJECT_VERSION ": 「" + dir / c.name +
                                            "」に保存できませんでした（" + c.reason + "）."}));
    const std::vector<std::string> lines = r.OutLines();
    ASSERT_GE(lines.size(), 5u) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), c.kept) << c.name;
  }
  EXPECT_EQ(TempDir::Read(dir / "ro/list.crc"), "an older list");
  fs::permissions(dir / "ro", fs::perms::all);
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
// log of a run that ended early is not saved: an older file of that name
// stays as it was, and a line says so.
TEST_F(CliTest, InputOutputErrorEndsWithStatusThree) {
  dir.Write("short.zkr", "zkr32");  // the header fields lie past its end
  dir.Write("log.txt", "the older log");
  const Result r = Run({"repair", "short.zkr", "--save-log", "log.txt"});
  EXPECT_EQ(r.status, 3);
  // The error box names the file that failed the run.
  const std::string error =
      "「" + dir / "short.zkr" + "」を読み込めませんでした（ファイルの末尾以降を読み込みました）.";
  EXPECT_EQ(r.ErrLines(),
            (std::vector<std::string>{"ZKZK Ver. " ZKZK_PROJECT_VERSION ": " + error,
                                      "zkzk-cli: the log was not saved to \"" + dir / "log.txt" +
                                          "\": the run did not reach its end"}));
  EXPECT_FALSE(r.OutLines().empty());
  EXPECT_EQ(TempDir::Read(dir / "log.txt"), "the older log");
}

// --save-log saves the log of a run that went through its files, findings
// and files it could not read included; never after a run that stopped
// early (an error, a question answered No), and never in place of a file
// that the run used: a file it was given, a file it read on its own (a
// file listed in the list it verifies), a file it made. Such a file stays
// as it was, a line says why, and the status is at least 1.
TEST_F(CliTest, SavedLogNeverReplacesAFileItShouldNot) {
  fs::create_directories(dir / "docs");
  dir.Write("docs/abc.txt", "abc");
  ASSERT_EQ(Run({"crc-list", "--save-log", "docs/list.crc", "docs/abc.txt"}).status, 0);
  const std::string list = TempDir::Read(dir / "docs/list.crc");
  dir.Write("log.txt", "the older log");
  dir.Write("short.zkr", "zkr32");
  struct Case {
    std::vector<std::string> args;
    std::string kept;  // the file named by --save-log
    int status;
    std::string why;
  };
  const std::string ended_early = "the run did not reach its end";
  const std::string used = "the run used that file";
  const std::vector<Case> cases = {
      {{"repair", "short.zkr", "--save-log", "log.txt"}, "log.txt", 3, ended_early},
      {{"tag", "--save-log", "log.txt", "docs"}, "log.txt", 1, ended_early},
      {{"crc-verify", "--save-log", "docs/list.crc", "docs/list.crc"}, "docs/list.crc", 1, used},
      {{"crc-list", "--save-log", "docs/abc.txt", "docs/abc.txt"}, "docs/abc.txt", 1, used},
      {{"crc-list", "--save-log", "docs/abc.txt", "--dry-run", "docs"}, "docs/abc.txt", 1, used},
      {{"crc-verify", "--save-log", "docs/abc.txt", "docs/list.crc"}, "docs/abc.txt", 1, used},
  };
  for (const Case& c : cases) {
    const std::string before = TempDir::Read(dir / c.kept);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.kept << r.err;
    ASSERT_FALSE(r.ErrLines().empty()) << c.args[0] << " " << c.kept;
    EXPECT_EQ(r.ErrLines().back(),
              "zkzk-cli: the log was not saved to \"" + dir / c.kept + "\": " + c.why);
    EXPECT_EQ(TempDir::Read(dir / c.kept), before) << c.kept;
  }
  EXPECT_EQ(TempDir::Read(dir / "docs/list.crc"), list);

  // A file that the run made under the name is the run's: the dummy stays.
  const Result made = Run({"dummy", "--save-log", "docs/abc.txt (3).txt", "docs/abc.txt"});
  EXPECT_EQ(made.status, 1) << made.err;
  EXPECT_EQ(made.err, "zkzk-cli: the log was not saved to \"" + dir / "docs/abc.txt (3).txt" +
                          "\": a file of that name appeared during the run\n");
  EXPECT_EQ(fs::file_size(dir / "docs/abc.txt (3).txt"), 100u);

  // A file of that name that the run left alone is replaced, as the
  // window's save replaces it once the user says so.
  const Result r = Run({"crc-verify", "--save-log", "log.txt", "docs/list.crc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TempDir::Read(dir / "log.txt"),
            "\x81\x9D abc.txt\r\n\r\n\x81\x9D 1  \x81\x7E 0  \x81\xA2 0\r\n");
}

// A FIFO among the files of a CRC list: the list is made of the others and
// saved, the FIFO named after its total with status 3; the saved list
// verifies whole.
TEST_F(CliTest, AFileThatCannotBeReadLeavesTheListWhole) {
  fs::create_directories(dir / "f");
  dir.Write("f/abc.txt", "abc");
  ASSERT_EQ(::mkfifo((dir / "f/pipe").c_str(), 0600), 0);
  dir.Write("list.crc", "a good list of an earlier run");

  Result r = Run({"crc-list", "--save-log", "list.crc", "f"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.OutLines(),
            (std::vector<std::string>{"Name     CRC32     Bytes", "-------  --------  -----",
                                      "abc.txt  352441C2      3", std::string(24, '-'),
                                      "Total  1 Files  3 Bytes",
                                      "「" + dir / "f/pipe" + "」のCRCを算出できませんでした（「" +
                                          dir / "f/pipe" + "」は通常のファイルではありません）"}));
  fs::rename(dir / "list.crc", dir / "f/list.crc");
  r = Run({"crc-verify", "f/list.crc"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"◎ abc.txt", "", "◎ 1  × 0  △ 0"}));
}

// One file that the user may not read, in each function that works on many
// files: the file is named with the reason, the others are done, and the
// run ends with status 3.
TEST_F(CliTest, OneUnreadableFileInABatch) {
  fs::create_directories(dir / "files");
  fs::create_directories(dir / "ro");
  fs::create_directories(dir / "w");
  dir.Write("files/a.txt", "123456789");
  dir.Write("files/secret.txt", "123456789");
  dir.Write("files/c.txt", "abc");
  dir.Write("ro/a.txt", "123456789");
  dir.Write("w/c.txt", "abc");
  std::vector<std::string> listed;
  test::ExpectedWalk(dir / "files", listed);
  // Made by the tester, who may read every file.
  ASSERT_EQ(Run({"crc-list", "--save-log", "files/list.crc", "files"}).status, 0);
  for (const char* folder : {"", "files", "w"}) fs::permissions(dir / folder, fs::perms::all);
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "files/secret.txt", fs::perms::none);
  const std::string denied = "（ファイルへのアクセスが拒否されました）";
  const std::string secret = dir / "files/secret.txt";
  const auto has_line = [](const Result& r, const std::string& line) {
    const std::vector<std::string> lines = r.OutLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };

  std::vector<std::string> marks;
  for (const std::string& path : listed)
    marks.push_back(path == secret ? "× secret.txt" + denied
                                   : "◎ " + fs::path(path).filename().string());
  marks.insert(marks.end(), {"", "◎ 2  × 1  △ 0"});
  Result r = Run({"crc-verify", "files/list.crc"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_EQ(r.OutLines(), marks);
  EXPECT_EQ(r.err, "警告: 3個中1個のファイルに問題があります（読み込めません1個）\n");

  r = Run({"crc-list", "files"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_TRUE(has_line(r, "「" + secret + "」のCRCを算出できませんでした" + denied)) << r.out;
  const std::uintmax_t listed_bytes = 9 + 3 + fs::file_size(dir / "files/list.crc");
  EXPECT_TRUE(has_line(r, "Total  3 Files  " + SizeText(listed_bytes) + " Bytes")) << r.out;
  EXPECT_EQ(r.err,
            "警告: 4個中1個のファイルを処理できませんでした。それぞれの理由はログにあります\n");

  r = Run({"tag", "--yes", "files"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_TRUE(has_line(r, "「" + secret + "」のCRCを算出できませんでした" + denied)) << r.out;
  EXPECT_TRUE(FileExists(dir / "files/a [CRC32_CBF43926].txt"));
  EXPECT_TRUE(FileExists(dir / "files/c [CRC32_352441C2].txt"));
  EXPECT_TRUE(FileExists(secret));

  fs::rename(secret, dir / "files/secret [CRC32_CBF43926].txt");
  r = Run({"check-tags", "files"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_TRUE(has_line(r, "◎ a [CRC32_CBF43926].txt")) << r.out;
  EXPECT_TRUE(has_line(r, "× secret [CRC32_CBF43926].txt" + denied)) << r.out;

  r = Run({"dummy", "ro/a.txt", "w/c.txt"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_EQ(r.OutLines(),
            (std::vector<std::string>{
                "「" + dir / "ro/a.txt" + "」のダミーファイルを作成できませんでした" + denied,
                "c.txt (3).txt", "終了しました"}));
  EXPECT_EQ(r.err,
            "警告: 2個中1個のファイルを処理できませんでした。それぞれの理由はログにあります\n");
  EXPECT_FALSE(FileExists(dir / "ro/a.txt (9).txt"));
  fs::permissions(dir / "ro", fs::perms::all);
}

// A folder that the user may not read is named with the reason, after the
// list's total line and at the end of any other function's log: the run
// ends with status 3, never as if the files below had been looked at.
TEST_F(CliTest, AFolderTheUserMayNotReadIsNamed) {
  fs::create_directories(dir / "files/locked");
  dir.Write("files/a.txt", "123456789");
  dir.Write("files/locked/b.txt", "b");
  dir.Write("files/z.txt", "abc");
  for (const char* folder : {"", "files"}) fs::permissions(dir / folder, fs::perms::all);
  fs::permissions(dir / "files/locked", fs::perms::none);
  const std::string named =
      "「" + dir / "files/locked" +
      "」を読み込めませんでした（ファイルへのアクセスが拒否されました）";  // format text

  Result r = Run({"crc-list", "--save-log", "list.crc", "files"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  const std::vector<std::string> lines = r.OutLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Total  2 Files  12 Bytes");
  EXPECT_EQ(lines.back(), named);
  // The saved list says so too.
  EXPECT_NE(TempDir::Read(dir / "list.crc").find("Total  2 Files  12 Bytes\r\n"),
            std::string::npos);

  r = Run({"tag", "--yes", "files"}, As::PlainUser);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  ASSERT_FALSE(r.OutLines().empty());
  EXPECT_EQ(r.OutLines().back(), named);
  EXPECT_TRUE(FileExists(dir / "files/a [CRC32_CBF43926].txt"));
  fs::permissions(dir / "files/locked", fs::perms::all);
}

// Whatever a file's name holds, nothing that reaches the terminal moves the
// cursor, clears the screen or forges a line: names show escaped as in the
// log, on stdout and stderr alike, in --dry-run's list, in the error box
// and in the command line's own lines.
TEST_F(CliTest, ControlCharactersNeverReachTheTerminal) {
  const std::string name = "a\x1B[2Jb\rc";
  const std::string shown = "a\\x1B[2Jb\\x0Dc";
  fs::create_directories(dir / "tree");
  ASSERT_EQ(::mkfifo((dir / "tree/" + name).c_str(), 0600), 0);
  dir.Write("tree/" + name + ".txt", "x");
  struct Case {
    std::vector<std::string> args;
    std::string shows;  // a text that one of the outputs holds
  };
  const std::vector<Case> cases = {
      {{"--dry-run", "1", "tree"}, dir / "tree/" + shown + ".txt\n"},
      {{"crc-list", "tree"}, "「" + dir / "tree/" + shown + "」のCRCを算出できませんでした"},
      {{"cut", "--yes", "--cut-kib", "1", "tree/" + name},
       "ZKZK Ver. " ZKZK_PROJECT_VERSION ": 「" + dir / "tree/" + shown +
           "」に書き込めませんでした（「" + dir / "tree/" + shown +
           "」は通常のファイルではありません）.\n"},
      {{"tag", "--save-log", "tree/" + name + ".log", "tree"},
       "zkzk-cli: the log was not saved to \"" + dir / "tree/" + shown + ".log\""},
      {{"repair", "tree/" + name + ".txt"}, "[ZKZK] " + shown + ".txt (1).zkc"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    const std::string both = r.out + r.err;
    EXPECT_NE(both.find(c.shows), std::string::npos) << c.args[0] << ": " << both;
    for (const char byte : both)
      EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20)
          << c.args[0] << ": " << both;
  }
}

// A large file dropped as a CRC list is refused from its first line: it is
// never held whole in memory.
TEST_F(CliTest, ALargeFileThatIsNoListCostsLittle) {
  fs::resize_file(dir.Write("big.bin", ""), std::uintmax_t{1} << 30);  // sparse
  const Result r = Run({"crc-verify", "big.bin"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "CRCリストのフォーマットが不正です\n");
  EXPECT_LT(r.max_rss_kib, 256 * 1024);
}

// A list of a million entries is held once, an entry at a time: a list in
// CP932, which the reader reads again from its start once a line shows
// that it is no UTF-8, is verified in under 200 MB. None of its files is
// there, so its entries are all the run holds.
TEST_F(CliTest, AMillionEntriesCostLittle) {
  if (std::getenv("ZKZK_CLI_TEST_THREADS") != nullptr) GTEST_SKIP() << "no file to sum";
  if (kSanitized) GTEST_SKIP() << "a sanitizer's own memory is no measure of the program's";
  constexpr int kEntries = 1000000;
  const std::string name = *Utf8ToCp932("フォルダ/日本語のファイル");
  const std::size_t width = name.size() + 11;
  std::string list = "Name" + std::string(width - 2, ' ') + "CRC32     Bytes\r\n" +
                     std::string(width, '-') + "  --------  -----\r\n";
  list += "plain.txt" + std::string(width - 7, ' ') + "00000000      1\r\n";
  char digits[16];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(digits, sizeof digits, "%07d", i);
    list += name + digits + ".bin  00000000      1\r\n";
  }
  dir.Write("many.crc", list);
  list = {};
  const Result r = Run({"crc-verify", "many.crc"});
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_FALSE(r.OutLines().empty());
  EXPECT_EQ(r.OutLines().back(), "◎ 0  × 0  △ " + std::to_string(kEntries + 1));
  EXPECT_LT(r.max_rss_kib, 200 * 1024);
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
  // Each rename is logged with the path it had and the name it got.
  EXPECT_NE(r.out.find(dir / "tree/a.txt → a [CRC_6F91].txt\n"), std::string::npos) << r.out;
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
  EXPECT_NE(r.out.find(dir / a16 + " → a.txt\n"), std::string::npos) << r.out;
  EXPECT_TRUE(FileExists(dir / "tree/sub/b"));

  // The 32-bit name of a.txt is taken already: a.txt stays as it is.
  dir.Write("tree/a [CRC32_CBF43926].txt", "other");
  r = Run({"tag", "--yes", "tree"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(FileExists(dir / "tree/a.txt"));
  EXPECT_TRUE(FileExists(dir / "tree/sub/b [CRC32_00000000]"));
  EXPECT_EQ(TempDir::Read(dir / "tree/a [CRC32_CBF43926].txt"), "other");
}

// The tag forms through the command line: the bare form is refused with 16
// bits before it asks anything, written with 32, and checked and removed
// like the original form; a hidden file keeps its dot at the front in
// either form.
TEST_F(CliTest, TagFormsAndHiddenFiles) {
  fs::create_directories(dir / "tree");
  dir.Write("tree/a.txt", "123456789");
  dir.Write("tree/.hidden", "123456789");
  const std::set<std::string> untagged = {"a.txt", ".hidden"};
  const auto names = [this] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir / "tree"))
      found.insert(entry.path().filename().string());
    return found;
  };

  Result r = Run({"tag", "--tag-form", "bare", "--crc", "16", "--yes", "tree"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines(),
            std::vector<std::string>{
                "タグ形式「[XXXXXXXX]」はCRC-32専用です。32bitを選んでからドロップしてください"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(names(), untagged);

  struct Case {
    std::vector<std::string> tag_args;
    std::set<std::string> tagged;
  };
  const Case cases[] = {
      {{"tag", "--tag-form", "bare", "--yes", "tree"}, {"a [CBF43926].txt", ".hidden [CBF43926]"}},
      {{"tag", "--yes", "tree"}, {"a [CRC32_CBF43926].txt", ".hidden [CRC32_CBF43926]"}},
      {{"tag", "--crc", "16", "--yes", "tree"}, {"a [CRC_6F91].txt", ".hidden [CRC_6F91]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.tagged.begin());
    r = Run(c.tag_args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(names(), c.tagged);
    r = Run({"check-tags", "tree"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> marks;
    for (const std::string& name : c.tagged) marks.push_back("◎ " + name);
    marks.push_back("完了しました");
    EXPECT_EQ(r.OutLines(), marks);
    r = Run({"untag", "--yes", "tree"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(names(), untagged);
  }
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
  // A finding ends with a warning that says what it is, never as a clean
  // check does.
  EXPECT_EQ(r.err, "警告: 2個中1個のファイルに問題があります（変更あり1個）\n");
  locale = {{"LC_ALL", "en_US.UTF-8"}};
  r = Run({"crc-verify", "docs/list.crc"});
  EXPECT_EQ(r.err, "Warning: 1 of 2 files failed: 1 changed\n");
  locale.clear();

  // A file that is no list is checked against the lists beside it that
  // name it; one that none names, against the value given with --expect.
  r = Run({"crc-verify", "docs/abc.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"CRCリスト「" + dir / "docs/list.crc" + "」",
                                                    "◎ abc.txt", "", "◎ 1  × 0  △ 0"}));
  dir.Write("docs/other.bin", "abc");
  r = Run({"crc-verify", "docs/other.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines(), std::vector<std::string>{"CRCリストのフォーマットが不正です"});
  EXPECT_EQ(r.err, "");
  r = Run({"crc-verify", "docs/other.bin", "--expect",
           "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.OutLines()[1], "◎ other.bin");

  r = Run({"crc-list", "--crc", "16", "docs/abc.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"Name     CRC   Bytes", "-------  ----  -----",
                                                    "abc.txt  61DA      3", std::string(20, '-'),
                                                    "Total  1 Files  3 Bytes"}));
}

// A dropped folder with subfolders and files of one name: its list names
// them by their paths below it, and saved there verifies all "◎ ". Saved
// outside it, a note on stderr says where it verifies from.
TEST_F(CliTest, CrcListOfAFolderVerifiesItself) {
  fs::create_directories(dir / "set/sub");
  dir.Write("set/a.txt", "abc");
  dir.Write("set/sub/a.txt", "123456789");
  dir.Write("set/sub/b.txt", "");
  std::vector<std::string> files;
  test::ExpectedWalk(dir / "set", files);

  Result r = Run({"crc-list", "--save-log", "set/set.crc", "set"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "情報: 完了しました\n");
  r = Run({"crc-verify", "set/set.crc"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> marks;
  for (const std::string& file : files) marks.push_back("◎ " + file.substr((dir / "set/").size()));
  marks.insert(marks.end(), {"", "◎ 3  × 0  △ 0"});
  EXPECT_EQ(r.OutLines(), marks);

  r = Run({"crc-list", "--save-log", "set.crc", "set"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.ErrLines(),
            (std::vector<std::string>{"情報: 完了しました",
                                      "zkzk-cli: note: \"" + dir / "set.crc" +
                                          "\" names its files from \"" + dir / "set/" +
                                          "\"; it verifies only when it lies in that folder"}));
  EXPECT_TRUE(FileExists(dir / "set.crc"));
}

// --save-log NAME.sfv saves the CRC-32 list as SFV, which verifies as the
// list does; with another function, or with --crc 16, it is a usage error
// and nothing runs.
TEST_F(CliTest, CrcListSavedAsSfv) {
  fs::create_directories(dir / "set/sub");
  dir.Write("set/a.txt", "abc");
  dir.Write("set/sub/b c.txt", "123456789");

  Result r = Run({"crc-list", "--save-log", "set/set.SFV", "set"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string sfv = TempDir::Read(dir / "set/set.SFV");
  EXPECT_TRUE(sfv.starts_with("; Generated by ZKZK v" ZKZK_PROJECT_VERSION " on ")) << sfv;
  EXPECT_NE(sfv.find("\na.txt 352441C2\n"), std::string::npos) << sfv;
  EXPECT_NE(sfv.find("\nsub/b c.txt CBF43926\n"), std::string::npos) << sfv;
  r = Run({"crc-verify", "set/set.SFV"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.OutLines().back(), "◎ 2  × 0  △ 0");

  const std::vector<std::vector<std::string>> usage = {
      {"tag", "--save-log", "log.sfv", "set"},
      {"crc-verify", "--save-log", "log.sfv", "set/set.SFV"},
      {"crc-list", "--crc", "16", "--save-log", "log.sfv", "set"},
  };
  for (const std::vector<std::string>& args : usage) {
    r = Run(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_TRUE(r.err.starts_with("zkzk-cli: --save-log " + dir / "log.sfv" + ": ")) << r.err;
    EXPECT_FALSE(FileExists(dir / "log.sfv"));
  }
  EXPECT_FALSE(FileExists(dir / "set/a [CRC32_352441C2].txt"));
}

// crc-verify A B C: each list in turn, then the total; the status tells
// whether any entry was "× " or "△ ".
TEST_F(CliTest, SeveralListsAtOnce) {
  dir.Write("a.txt", "abc");
  dir.Write("b.txt", "123456789");
  ASSERT_EQ(Run({"crc-list", "--save-log", "a.crc", "a.txt"}).status, 0);
  ASSERT_EQ(Run({"crc-list", "--save-log", "b.sfv", "b.txt"}).status, 0);

  Result r = Run({"crc-verify", "a.crc", "b.sfv"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{
                              "CRCリスト「" + dir / "a.crc" + "」", "◎ a.txt", "", "◎ 1  × 0  △ 0",
                              "", "CRCリスト「" + dir / "b.sfv" + "」", "◎ b.txt", "",
                              "◎ 1  × 0  △ 0", "", "合計（CRCリスト2個）  ◎ 2  × 0  △ 0"}));
  EXPECT_EQ(r.err, "情報: 完了しました\n");

  dir.Write("b.txt", "changed");
  r = Run({"crc-verify", "a.crc", "b.sfv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines().back(), "合計（CRCリスト2個）  ◎ 1  × 1  △ 0");

  // One list among other files: one list in the total, in English the
  // singular.
  EXPECT_EQ(Run({"crc-verify", "a.crc", "a.txt"}).OutLines().back(),
            "合計（CRCリスト1個）  ◎ 1  × 0  △ 0");
  locale = {{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}};
  EXPECT_EQ(Run({"crc-verify", "a.crc", "a.txt"}).OutLines().back(),
            "Total (1 CRC list)  ◎ 1  × 0  △ 0");
  EXPECT_EQ(Run({"crc-verify", "a.crc", "b.sfv"}).OutLines().back(),
            "Total (2 CRC lists)  ◎ 1  × 1  △ 0");
}

// One thread or many write the same: the same runs over the same files, with
// --threads 1, the default and --threads 4, give the same output, boxes,
// status and files, byte for byte. The files are large enough to be read
// by several threads at once, and many enough to be summed ahead.
TEST_F(CliTest, OneThreadOrManyWriteTheSame) {
  if (std::getenv("ZKZK_CLI_TEST_THREADS") != nullptr) GTEST_SKIP() << "sets --threads itself";
  const std::string good = test::RandomBytes(3 * 1024 * 1024 + 12345, 1);
  std::string damaged = good;
  for (std::size_t at : {std::size_t{100}, std::size_t{9 * 65536 + 5}, good.size() - 1})
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
  const std::string info = "[ZKZK] movie.avi (" + SizeText(good.size()) + ").zkc";
  const std::string repair = "[ZKZK] movie.avi (" + SizeText(good.size()) + ").zkr";
  // Each step: the arguments, and the files the test moves between the two
  // sides beforehand (from, to).
  struct Step {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> moves = {};
  };
  const std::vector<Step> steps = {
      {{"crc-list", "w"}},
      {{"crc-list", "--crc", "16", "--save-log", "w/tree/sub/list.crc", "w/tree/sub"}},
      {{"crc-verify", "w/tree/sub/list.crc"}},
      {{"repair", "w/damaged/movie.avi"}},
      {{"repair", "w/good/" + info}, {{"w/damaged/" + info, "w/good/" + info}}},
      {{"repair", "w/damaged/" + repair}, {{"w/good/" + repair, "w/damaged/" + repair}}},
      {{"check-tags", "w/tree"}},
      {{"tag", "--yes", "w/tree"}},
      {{"check-tags", "w/tree"}},
      {{"untag", "--yes", "w/tree"}},
  };
  const auto transcript = [&](const std::vector<std::string>& threads) {
    fs::remove_all(dir / "w");
    fs::create_directories(dir / "w/tree/sub");
    fs::create_directories(dir / "w/damaged");
    fs::create_directories(dir / "w/good");
    dir.Write("w/good/movie.avi", good);
    dir.Write("w/damaged/movie.avi", damaged);
    dir.Write("w/tree/sub/large.bin", good.substr(0, 2 * 1024 * 1024 + 99));
    for (int i = 0; i < 50; ++i)
      dir.Write("w/tree/sub/" + std::to_string(i) + ".txt", test::RandomBytes(100 * i, 10 + i));
    dir.Write("w/tree/tagged [CRC32_00000000].txt", "wrong");
    std::string text;
    for (const Step& step : steps) {
      for (const auto& [from, to] : step.moves) fs::rename(dir / from, dir / to);
      std::vector<std::string> args = step.args;
      args.insert(args.end(), threads.begin(), threads.end());
      const Result r = Run(args);
      text += std::to_string(r.status) + "\n" + r.out + r.err;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir / "w"))
      if (entry.is_regular_file())
        text += entry.path().string() + " " +
                std::to_string(test::RefCrc32(TempDir::Read(entry.path())));
    return text;
  };
  const std::string one = transcript({"--threads", "1"});
  EXPECT_EQ(transcript({}), one);
  EXPECT_EQ(transcript({"--threads", "4"}), one);
  // The runs did what they say, so that the comparison means something.
  EXPECT_NE(one.find("正常に修復できました"), std::string::npos) << one;
  EXPECT_NE(one.find("◎ 51  × 0  △ 0"), std::string::npos) << one;

  for (const char* count : {"0", "17", "two"}) {
    const Result r = Run({"crc-list", "--threads", count, "w"});
    EXPECT_EQ(r.status, 2) << count;
    EXPECT_EQ(r.out, "") << count;
  }
}

// Memory stays flat with every thread at work: the most that a run holds
// does not grow with the file, also where every block of it differs and so
// is kept for the repair file, and with the most threads a run may have.
TEST_F(CliTest, MemoryStaysFlatWithEveryThread) {
  if (std::getenv("ZKZK_CLI_TEST_THREADS") != nullptr) GTEST_SKIP() << "sets --threads itself";
  if (kSanitized) GTEST_SKIP() << "a sanitizer's own memory is no measure of the program's";
  constexpr std::size_t kSize = 48 * 1024 * 1024 + 12345;
  fs::create_directories(dir / "good");
  dir.Write("good/movie.avi", test::RandomBytes(kSize, 1));
  // The info file of another file of the same size: every block differs.
  dir.Write("other.avi", test::RandomBytes(kSize, 2));
  ASSERT_EQ(Run({"repair", "other.avi"}).status, 0);
  const std::string info = "[ZKZK] other.avi (" + SizeText(kSize) + ").zkc";
  fs::rename(dir / info, dir / ("good/" + info));
  std::string bytes = TempDir::Read(dir / ("good/" + info));
  bytes.replace(16, 9, "movie.avi");  // the recorded name, as long
  bytes.resize(bytes.size() - 4);     // and no self-CRC to redo
  dir.Write("good/" + info, bytes);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"repair", "--threads", "16", "good/" + info},
        std::vector<std::string>{"crc-list", "--threads", "16", "good"},
        std::vector<std::string>{"repair", "--threads", "16", "good/movie.avi"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << args[0] << r.out << r.err;
    EXPECT_LT(r.max_rss_kib, 32 * 1024) << args[0] << " " << args.back();
  }
}

// The tail cut asks first, its designed line and then a line naming the
// file and the KiB: without --yes the file stays whole; --cut-kib sets the
// amount, and a file smaller than that is refused without a question.
TEST_F(CliTest, TailCutOnlyWithYes) {
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  dir.Write("f.bin", data);
  const std::string question =
      "警告: ファイルの末尾を削除します\n「" + std::string(dir / "f.bin") + "」の末尾 1 KiB\n";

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
  EXPECT_EQ(r.err, "");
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

// A signal while the dummies are written: SIGINT, SIGTERM and SIGHUP stop
// the run between two files as the abort button does (status 1), SIGKILL
// ends it on the spot. Either way every dummy there is is whole, and
// nothing else is left behind. The run waits in a log line on a full pipe
// when the signal comes, or soon after; long prefixes fill the pipe in a
// few files.
TEST_F(CliTest, SignalsStopTheDummiesBetweenFiles) {
  struct Case {
    int signal_number;
    int status;
  };
  for (const Case c : {Case{SIGINT, 1}, Case{SIGTERM, 1}, Case{SIGHUP, 1}, Case{SIGKILL, 137}}) {
    SCOPED_TRACE(c.signal_number);
    std::filesystem::remove_all(dir / "in");
    std::filesystem::create_directory(dir / "in");
    std::set<std::string> inputs;
    for (int i = 0; i < 60; ++i)
      inputs.insert(
          std::filesystem::path(dir.Write("in/" + std::to_string(100 + i), "x")).filename());
    const std::string prefix(200, 'p');
    int out_fd = -1;
    const pid_t pid = StartOnSmallPipe({"dummy", "--prefix", prefix, "in"}, out_fd);
    ASSERT_GT(pid, 0);
    // The first line comes after the handlers are in place.
    std::string out = ReadLine(out_fd);
    ASSERT_FALSE(out.empty());
    ::kill(pid, c.signal_number);
    out += ReadToEnd(out_fd);
    Result r = Finish(pid);
    r.out = out;

    EXPECT_EQ(r.status, c.status) << r.err;
    std::size_t dummies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "in")) {
      const std::string name = entry.path().filename();
      if (inputs.count(name) != 0) continue;
      EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
      EXPECT_EQ(std::filesystem::file_size(entry.path()), 100u) << name;
      ++dummies;
    }
    EXPECT_LT(dummies, inputs.size());
    if (c.status == 1) {
      EXPECT_EQ(r.OutLines().back(), "中止しました");
      EXPECT_EQ(r.OutLines().size(), dummies + 1);
      EXPECT_EQ(r.err, "");
    }
  }
}

// A reader that goes away (`| head`) ends nothing: the function runs to
// its end with its usual status, its files written, no temporary left, and
// --save-log still saves the whole log. The pipe is closed before the run
// writes its first line.
TEST_F(CliTest, AClosedStandardOutputEndsNothing) {
  const std::string good = WriteRepairPair();
  const std::string info = "[ZKZK] movie.avi (200,000).zkc";
  const std::string repair = "[ZKZK] movie.avi (200,000).zkr";

  const auto run_unread = [&](const std::vector<std::string>& args) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    const pid_t pid = Start(args, fds[1]);
    ::close(fds[1]);
    return Finish(pid);
  };
  const auto names = [&](const std::string& folder) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir / folder))
      found.insert(entry.path().filename());
    return found;
  };

  Result r = run_unread({"repair", "damaged/movie.avi"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(names("damaged"), (std::set<std::string>{"movie.avi", info}));
  std::filesystem::copy_file(dir / "damaged/" + info, dir / "good/" + info);

  r = run_unread({"repair", "good/" + info});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(names("good"), (std::set<std::string>{"movie.avi", info, repair}));
  std::filesystem::copy_file(dir / "good/" + repair, dir / "damaged/" + repair);

  r = run_unread({"repair", "damaged/" + repair});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(TempDir::Read(dir / "damaged/movie.avi") == good);

  r = run_unread({"crc-list", "--save-log", "list.crc", "good"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Result shown = Run({"crc-list", "good"});
  std::string saved;
  for (const std::string& line : shown.OutLines()) saved += *Utf8ToCp932(line) + "\r\n";
  EXPECT_EQ(TempDir::Read(dir / "list.crc"), saved);
}

// A file that another run holds is refused at once with a line that names
// it, status 1 and no box or question: a file being written (here held by
// the test process for writing) is not described by an info file, and a
// file being read is not cut.
TEST_F(CliTest, AFileThatAnotherRunHoldsIsRefused) {
  const std::string file = dir.Write("f.bin", std::string(5000, 'f'));
  struct Case {
    std::vector<std::string> args;
    bool holder_writes;
  };
  const Case cases[] = {
      {{"repair", "f.bin"}, true},
      {{"cut", "--yes", "--cut-kib", "1", "f.bin"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const File holder = c.holder_writes ? File::OpenReadWrite(file) : File::OpenRead(file);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_FALSE(r.OutLines().empty());
    EXPECT_EQ(r.OutLines().back(), "「" + file + "」は別の処理で使用中です");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(TempDir::Read(file), std::string(5000, 'f'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// Ctrl-C while a CRC list is made with --save-log: the list of the files
// done so far is no list of the drop, so it is not saved, and the good list
// of an earlier run keeps its place.
TEST_F(CliTest, InterruptedRunSavesNoLog) {
  std::filesystem::resize_file(dir.Write("big.bin", ""), std::uintmax_t{1} << 32);  // sparse
  dir.Write("list.crc", "a good list of an earlier run");
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = Start({"crc-list", "--save-log", "list.crc", "big.bin"}, pipe_fds[1]);
  ::close(pipe_fds[1]);

  // The header and the dash line come right before the sums.
  std::string out;
  char c;
  while (std::count(out.begin(), out.end(), '\n') < 2 && ::read(pipe_fds[0], &c, 1) == 1) out += c;
  ::kill(pid, SIGINT);
  for (ssize_t n; (n = ::read(pipe_fds[0], &c, 1)) == 1;) out += c;
  ::close(pipe_fds[0]);
  Result r = Finish(pid);
  r.out = out;

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.OutLines().back(), "中止しました");
  EXPECT_EQ(r.err, "zkzk-cli: the log was not saved to \"" + dir / "list.crc" +
                       "\": the run did not reach its end\n");
  EXPECT_EQ(TempDir::Read(dir / "list.crc"), "a good list of an earlier run");
}

}  // namespace
}  // namespace zk
