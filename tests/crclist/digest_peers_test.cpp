// Whole lists both ways with the programs that publish digests: md5sum,
// sha1sum, sha256sum, sha512sum, b2sum (GNU and --tag), xxhsum (XXH128 and
// XXH3) and rhash (GNU, --bsd, and CRC-32 as SFV or --bsd), over a folder
// whose names hold spaces, Japanese, a "\" and a line break, in a subfolder
// too. A list made here and saved as the window saves it, in the form its
// name or the asked form gives, passes the peer's check; a list the peer
// writes verifies here, and a changed and a deleted file are found.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/algorithm.h"
#include "core/outcome.h"
#include "crclist/crclist.h"
#include "crclist/digest_lines.h"
#include "shell/log_save.h"
#include "shell/run_result.h"
#include "support/fake_services.h"
#include "support/peer_programs.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

using test::Installed;
using test::Quoted;
using test::RunShell;
using test::ShellRun;

// The folder's files, by their names below it.
const std::vector<std::string> kNames = {
    "a.txt",         "sp ace.txt",  "日本語.txt",   "back\\slash.txt",
    "new\nline.txt", "sub/b c.txt", "sub/x\\y.txt", "sub/日本語 ファイル.txt",
    "sub/l\nf.txt",
};
// Of every peer's folder: the file changed, and the one deleted, once the
// peer's list verifies.
const std::string kChanged = "sub/日本語 ファイル.txt";
const std::string kDeleted = "sp ace.txt";

// Which names a peer gets right: coreutils every one, escaping a "\" or a
// line break; xxhsum and rhash escape nothing, so they check no escaped
// line; xxhsum writes a "\" as it is but breaks the line at a line break;
// rhash takes a "\" for a folder separator.
using Takes = bool (*)(const std::string& name);
bool EveryName(const std::string&) { return true; }
bool Unescaped(const std::string& name) { return !NeedsGnuEscape(name); }
bool WithoutLf(const std::string& name) { return name.find('\n') == std::string::npos; }

// Writes the files that `takes`, each with bytes of its own; their names.
std::vector<std::string> WriteFolder(const TempDir& dir, Takes takes) {
  fs::create_directory(dir / "sub");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (!takes(kNames[i])) continue;
    dir.Write(kNames[i], "file " + std::to_string(i) + "\n");
    names.push_back(kNames[i]);
  }
  return names;
}

// One byte of the file changed, its size kept.
void ChangeOneByte(const TempDir& dir, const std::string& name) {
  std::string bytes = TempDir::Read(dir / name);
  ASSERT_FALSE(bytes.empty()) << name;
  bytes[0] ^= 0x20;
  dir.Write(name, bytes);
}

struct Form {
  Algorithm algorithm;
  LogForm form;  // Gnu, Bsd or Sfv
};

std::string FormText(const Form& form) {
  const char* text = form.form == LogForm::Gnu   ? " GNU"
                     : form.form == LogForm::Bsd ? " BSD"
                                                 : " SFV";
  return std::string(InfoOf(form.algorithm).name) + text;
}

// The list's name: the algorithm's usual extension, which tells it where
// the lines do not (rhash and this program tell BLAKE2b from SHA-512, and
// XXH128 from MD5, by it); ".sfv" for an SFV.
std::string ListName(const Form& form) {
  if (form.form == LogForm::Sfv) return "list.sfv";
  const std::string_view extension = ExtensionOf(form.algorithm);
  return "list." + std::string(extension.empty() ? "txt" : extension);
}

struct Peer {
  std::string program;
  std::string check;  // the command that checks the list named after it
  struct Command {
    Form form;
    std::string write;  // the command that writes a list of the names after it
  };
  std::vector<Command> commands;
  Takes checks;  // the names it checks in a list made here
  Takes writes;  // the names it writes a list of
};

void PrintTo(const Peer& peer, std::ostream* out) { *out << peer.program; }

Peer Coreutils(const std::string& program, Algorithm algorithm) {
  return {program,
          program + " --strict -c",
          {{{algorithm, LogForm::Gnu}, program}, {{algorithm, LogForm::Bsd}, program + " --tag"}},
          EveryName,
          EveryName};
}

std::vector<Peer::Command> RhashCommands() {
  std::vector<Peer::Command> commands;
  for (const auto& [algorithm, option] :
       {std::pair{Algorithm::Md5, "--md5"}, std::pair{Algorithm::Sha1, "--sha1"},
        std::pair{Algorithm::Sha256, "--sha256"}, std::pair{Algorithm::Sha512, "--sha512"},
        std::pair{Algorithm::Blake2b, "--blake2b"}}) {
    commands.push_back({{algorithm, LogForm::Gnu}, std::string("rhash ") + option});
    commands.push_back({{algorithm, LogForm::Bsd}, std::string("rhash --bsd ") + option});
  }
  commands.push_back({{Algorithm::Crc32, LogForm::Sfv}, "rhash --crc32"});
  commands.push_back({{Algorithm::Crc32, LogForm::Bsd}, "rhash --bsd --crc32"});
  return commands;
}

const Peer kPeers[] = {
    Coreutils("md5sum", Algorithm::Md5),
    Coreutils("sha1sum", Algorithm::Sha1),
    Coreutils("sha256sum", Algorithm::Sha256),
    Coreutils("sha512sum", Algorithm::Sha512),
    Coreutils("b2sum", Algorithm::Blake2b),
    {"xxhsum",
     "xxhsum --strict -c",
     {{{Algorithm::Xxh128, LogForm::Gnu}, "xxhsum -H2"},
      {{Algorithm::Xxh3, LogForm::Bsd}, "xxhsum -H3"}},
     Unescaped,
     WithoutLf},
    {"rhash", "rhash -c", RhashCommands(), Unescaped, Unescaped},
};

// The lines of a list's text that are no comment: its entries, a line a
// file however its name is written.
std::size_t EntryLines(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != ';' && text[at] != '#') ++lines;
    const std::size_t lf = text.find('\n', at);
    at = lf == std::string::npos ? text.size() : lf + 1;
  }
  return lines;
}

class DigestPeersTest : public testing::TestWithParam<Peer> {};

// The list of the folder, made and saved here, passes the peer's check in
// the folder, one line a file; once a file changes, it fails.
TEST_P(DigestPeersTest, PeerChecksTheListMadeHere) {
  const Peer& peer = GetParam();
  if (!Installed(peer.program)) GTEST_SKIP() << peer.program << " is missing";
  for (const Peer::Command& command : peer.commands) {
    const Form& form = command.form;
    SCOPED_TRACE(FormText(form));
    const TempDir dir;
    const std::vector<std::string> names = WriteFolder(dir, peer.checks);
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(dir / name);
    FakeServices ui;
    const RunResult made{Outcome::Done, MakeCrcList(ui, files, form.algorithm, dir.path() + "/")};
    ASSERT_EQ(made.list->entries.size(), names.size());

    // Saved as the window saves it: the name gives the GNU form and the
    // SFV, the BSD form is asked for.
    const std::string list_name = ListName(form);
    const std::optional<LogForm> asked =
        form.form == LogForm::Bsd ? std::optional(LogForm::Bsd) : std::nullopt;
    const LogSavePlan plan =
        PlanLogSave(dir / list_name, {LogSaver::Window, &made, true, {}, asked});
    ASSERT_EQ(plan.refusal, std::nullopt);
    EXPECT_EQ(plan.form, form.form);
    SaveLog(dir / list_name, plan, ui.lines);
    const std::string text = TempDir::Read(dir / list_name);
    EXPECT_EQ(EntryLines(text), names.size()) << text;

    const std::string check = "cd " + Quoted(dir.path()) + " && " + peer.check + " " + list_name;
    const ShellRun run = RunShell(check);
    EXPECT_EQ(run.status, 0) << text << "\n" << run.output;
    ChangeOneByte(dir, kChanged);
    EXPECT_NE(RunShell(check).status, 0) << text;
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Counts(std::size_t matched, std::size_t differing, std::size_t missing) {
  return "◎ " + std::to_string(matched) + "  × " + std::to_string(differing) + "  △ " +
         std::to_string(missing);
}

// The list the peer writes in the folder, of the files by their names
// below it, verifies here: every file ◎; then the changed file ×, then the
// deleted one △.
TEST_P(DigestPeersTest, ListThePeerWritesVerifiesHere) {
  const Peer& peer = GetParam();
  if (!Installed(peer.program)) GTEST_SKIP() << peer.program << " is missing";
  for (const Peer::Command& command : peer.commands) {
    SCOPED_TRACE(command.write);
    const TempDir dir;
    const std::vector<std::string> names = WriteFolder(dir, peer.writes);
    std::string arguments;
    for (const std::string& name : names) arguments += " " + Quoted(name);
    const std::string list = dir / ListName(command.form);
    const ShellRun run = RunShell("cd " + Quoted(dir.path()) + " && " + command.write + arguments +
                                  " >" + Quoted(list));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string text = TempDir::Read(list);
    const std::size_t n = names.size();

    FakeServices ui;
    EXPECT_EQ(VerifyCrcList(ui, list), Outcome::Done) << text << Joined(ui.lines);
    EXPECT_EQ(ui.lines.back(), Counts(n, 0, 0)) << text << Joined(ui.lines);

    ChangeOneByte(dir, kChanged);
    EXPECT_EQ(VerifyCrcList(ui, list), Outcome::Finding);
    EXPECT_TRUE(ui.Logged("× " + kChanged)) << Joined(ui.lines);
    EXPECT_EQ(ui.lines.back(), Counts(n - 1, 1, 0)) << Joined(ui.lines);

    fs::remove(dir / kDeleted);
    EXPECT_EQ(VerifyCrcList(ui, list), Outcome::Finding);
    EXPECT_TRUE(ui.Logged("× " + kChanged)) << Joined(ui.lines);
    EXPECT_TRUE(ui.Logged("△ " + kDeleted)) << Joined(ui.lines);
    EXPECT_EQ(ui.lines.back(), Counts(n - 2, 1, 1)) << Joined(ui.lines);
  }
}

std::string PeerName(const testing::TestParamInfo<Peer>& info) { return info.param.program; }

INSTANTIATE_TEST_SUITE_P(Peers, DigestPeersTest, testing::ValuesIn(kPeers), PeerName);

}  // namespace
}  // namespace zk
