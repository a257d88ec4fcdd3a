// The bare tag against a real program that speaks it: RHash. Names that
// `rhash --embed-crc` tags check "◎ " here and lose their tags again, and
// names tagged here in the bare form pass `rhash --check-embedded`. A
// wrong tag in each set shows that the two sides are really read. Skipped
// when rhash is not installed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crctag/name_crc_tags.h"
#include "crctag/name_tag.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/temp_dir.h"

extern char** environ;

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

struct RhashRun {
  int status = -1;
  std::string out;
};

// Runs rhash with `args`: its exit status and standard output, or nothing
// when there is no rhash to run.
std::optional<RhashRun> RunRhash(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  copies.insert(copies.begin(), "rhash");
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return RhashRun{};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "rhash", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    if (spawned == ENOENT) return std::nullopt;
    return RhashRun{};
  }
  RhashRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool HaveRhash() { return RunRhash({"--version"}).has_value(); }

// The file names of a folder.
std::set<std::string> Names(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

// Files that both sides take alike: names with an extension (rhash cannot
// tag a name without one), several dots, a hidden file, Japanese, spaces,
// an empty file and one of several chunks.
const std::map<std::string, std::string> kFiles = {
    {"movie.avi", test::RandomBytes(3 * 65536 + 7, 1)},
    {"archive.tar.gz", "123456789"},
    {".dotfile", "abc"},
    {"日本語 の 名前.txt", "abc"},
    {"empty.bin", ""},
};

TEST(RhashPeer, NamesTaggedByRhashCheckAndUntagHere) {
  if (!HaveRhash()) GTEST_SKIP() << "rhash is not installed: the peer test needs it";
  TempDir dir;
  std::vector<std::string> args = {"--embed-crc"};
  for (const auto& [name, bytes] : kFiles) args.push_back(dir.Write(name, bytes));
  const std::optional<RhashRun> tagged = RunRhash(args);
  ASSERT_TRUE(tagged);
  ASSERT_EQ(tagged->status, 0) << tagged->out;
  // A copy of a file whose tag no longer fits it.
  fs::copy_file(dir / "archive.tar [CBF43926].gz", dir / "changed [CBF43927].gz");

  std::vector<std::string> paths;
  std::vector<std::string> marks;
  for (const std::string& name : Names(dir)) {
    ASSERT_EQ(kFiles.count(name), 0u) << "rhash left " << name << " untagged";
    const std::optional<NameTag> tag = FindNameTag(name);
    ASSERT_TRUE(tag) << name;
    EXPECT_EQ(tag->form, TagForm::Bare) << name;
    paths.push_back(dir / name);
    marks.push_back((name == "changed [CBF43927].gz" ? "× " : "◎ ") + name);
  }
  FakeServices check_ui;
  EXPECT_EQ(CheckNameCrcTags(check_ui, paths).outcome, Outcome::Finding);
  marks.push_back("完了しました");
  EXPECT_EQ(check_ui.lines, marks);

  FakeServices untag_ui;
  untag_ui.unscripted_answer = MsgResult::Yes;
  fs::remove(dir / "changed [CBF43927].gz");
  paths.erase(std::find(paths.begin(), paths.end(), dir / "changed [CBF43927].gz"));
  EXPECT_EQ(RemoveNameCrcTags(untag_ui, paths), Outcome::Done);
  std::set<std::string> names;
  for (const auto& [name, bytes] : kFiles) names.insert(name);
  EXPECT_EQ(Names(dir), names);
}

TEST(RhashPeer, NamesTaggedHereInTheBareFormCheckWithRhash) {
  if (!HaveRhash()) GTEST_SKIP() << "rhash is not installed: the peer test needs it";
  TempDir dir;
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : kFiles) paths.push_back(dir.Write(name, bytes));
  // rhash checks names without an extension too.
  paths.push_back(dir.Write("noext", "123456789"));
  FakeServices ui;
  ui.unscripted_answer = MsgResult::Yes;
  ASSERT_EQ(TagNamesWithCrc(ui, paths, CrcWidth::Crc32, TagForm::Bare), Outcome::Done);
  dir.Write("changed [CBF43927].gz", "123456789");

  std::vector<std::string> args = {"--check-embedded"};
  const std::set<std::string> names = Names(dir);
  for (const std::string& name : names) args.push_back(dir / name);
  const std::optional<RhashRun> checked = RunRhash(args);
  ASSERT_TRUE(checked);
  // rhash 1.4 ends with status 0 whatever it finds: its verdict is the
  // word at the end of each file's line.
  std::map<std::string, std::string> verdicts;
  std::istringstream lines(checked->out);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string& name : names) {
      const std::string path = dir / name;
      if (line.compare(0, path.size(), path) != 0) continue;
      std::istringstream words(line.substr(path.size()));
      words >> verdicts[name];
    }
  }
  std::map<std::string, std::string> expected;
  for (const std::string& name : names)
    expected[name] = name == "changed [CBF43927].gz" ? "ERR" : "OK";
  EXPECT_EQ(verdicts, expected) << checked->out;
  EXPECT_EQ(names.count(".dotfile [352441C2]"), 1u);
  EXPECT_EQ(names.count("archive.tar [CBF43926].gz"), 1u);
}

}  // namespace
}  // namespace zk
