// What the block repair leaves on disk when things go wrong under it: every
// read, write and flush of each step failed in turn through the file
// routines' test seam (a bad sector, a full disk), a child process killed
// with SIGKILL at every look of each step, the abort button at every look
// of each step, and a second run started on the file that a first one is
// repairing.
//
// What must be left: steps 1 and 2 leave their folder exactly as it was, an
// older info or repair file of the same name included; step 3 leaves the
// damaged file partly repaired at worst (every byte the damaged one or the
// good one, the size between S and the good file's), and the same repair
// file run again then finishes the repair. Nothing else is touched.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "repair/repair.h"
#include "repair_fixture.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::FakeServices;
using test::TempDir;
using Files = std::map<std::string, std::string>;

// Puts a folder back as a snapshot shows it.
void Restore(const TempDir& dir, const Files& snapshot) {
  for (const auto& [name, bytes] : test::Snapshot(dir.path()))
    if (snapshot.count(name) == 0) DeleteFile(dir / name);
  for (const auto& [name, bytes] : snapshot) dir.Write(name, bytes);
}

// The file kinds that fail, and how.
struct Fault {
  FileOp op;
  FileFault fault;
  const char* name;
};
constexpr Fault kFaults[] = {{FileOp::Read, FileFault::BadSector, "read"},
                             {FileOp::Write, FileFault::DiskFull, "write"},
                             {FileOp::Sync, FileFault::BadSector, "flush"}};

// Whether `message` names one of `files` as a file that could not be read
// or written, with `reason`.
bool NamesOneOf(const std::string& message, const std::vector<std::string>& files,
                const std::string& reason) {
  for (const std::string& file : files)
    for (const char* failed : {"」を読み込めませんでした（", "」に書き込めませんでした（"})
      if (message == "「" + file + failed + reason + "）") return true;
  return false;
}

// Runs `run` once to count its reads, writes and flushes, then once more
// with each of them failing in turn, the folder put back before each run.
// Every failure must end the run with an error that names the file it came
// from, one of `files`, with the system's text as the reason; `check` then
// looks at what it left, on the disk and in the run's log `ui`, given the
// error's text.
void ForEachFault(
    const std::function<void(FakeServices&, FileFaults&)>& run,
    const std::function<void()>& restore, const std::vector<std::string>& files,
    const std::function<void(const std::string&, const FakeServices&, const std::string&)>& check) {
  restore();
  FileFaults counted;
  FakeServices counting;
  run(counting, counted);
  for (const Fault& f : kFaults) {
    const std::uint64_t calls = counted.Calls(f.op);
    ASSERT_GT(calls, 0u) << f.name;
    for (std::uint64_t n = 1; n <= calls; ++n) {
      const std::string where = std::string(f.name) + " " + std::to_string(n);
      restore();
      FileFaults faults;
      faults.Arm(f.op, n, f.fault);
      FakeServices ui;
      std::string error;
      try {
        run(ui, faults);
        ADD_FAILURE() << where << ": no error";
      } catch (const Error& e) {
        error = e.what();
        EXPECT_TRUE(NamesOneOf(error, files, FileFaultText(f.fault))) << where << ": " << error;
      }
      check(where, ui, error);
    }
  }
}

// A FakeServices that waits at the n-th look to be killed: it tells the
// parent through a pipe and sleeps.
class StopAtLook : public FakeServices {
 public:
  // look 0: the first look after a log line that holds `line`.
  StopAtLook(int look, int notify, std::string line = "")
      : look_(look), notify_(notify), line_(std::move(line)) {}
  void StopLookedAt() override {
    FakeServices::StopLookedAt();
    if (look_ == 0 ? !LoggedPart(line_) : stop_looks != look_) return;
    const char byte = 1;
    (void)!::write(notify_, &byte, 1);
    for (;;) ::pause();
  }

 private:
  bool LoggedPart(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  int look_;
  int notify_;
  std::string line_;
};

// Runs `step` in a child process, calls `meanwhile` once the child waits at
// its n-th look (look 0: at the first look after its log shows `line`), and
// then kills it with SIGKILL. False when the child ended before that look.
bool KillAtLook(int look, const std::function<void(FakeServices&)>& step,
                const std::function<void()>& meanwhile = {}, const std::string& line = "") {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    StopAtLook ui(look, fds[1], line);
    try {
      step(ui);
    } catch (...) {
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  char byte = 0;
  const bool stopped = ::read(fds[0], &byte, 1) == 1;
  ::close(fds[0]);
  if (stopped && meanwhile) meanwhile();
  if (stopped) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(stopped, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return stopped;
}

// A damaged copy of 3 blocks and a half, damaged in blocks 0 and 2, and a
// good copy of 5 blocks and a bit: the repair rewrites blocks 0 and 2 and
// grows the file by blocks 3 to 5. Each folder holds a file no step may
// touch; the info and repair files are made by the steps themselves.
class BlockRepairFaults : public testing::Test {
 protected:
  void SetUp() override {
    damaged_dir.Write("movie.avi", damaged);
    damaged_dir.Write("bystander.txt", "keep me");
    good_dir.Write("movie.avi", good);
    good_dir.Write("bystander.txt", "keep me too");
    FakeServices ui;
    ASSERT_EQ(MakeInfoFile(ui, damaged_dir / "movie.avi"), Outcome::Done);
    info = TempDir::Read(damaged_dir / info_name);
    DeleteFile(damaged_dir / info_name);
    good_dir.Write(info_name, info);
    ui.box_answers.push_back(MsgResult::Yes);
    ASSERT_EQ(MakeRepairFile(ui, good_dir / info_name), Outcome::Done);
    repair = TempDir::Read(good_dir / repair_name);
    DeleteFile(good_dir / repair_name);
  }

  // What a stopped step 3 may leave: every byte the damaged one or the good
  // one, the size between S and the good file's. Then the same repair file
  // run again finishes the repair, and nothing else has changed.
  void ExpectFinishedByRunningAgain(const Files& before, const std::string& where) {
    const std::string now = TempDir::Read(damaged_dir / "movie.avi");
    EXPECT_GE(now.size(), damaged.size()) << where;
    EXPECT_LE(now.size(), good.size()) << where;
    std::size_t foreign = 0;
    for (std::size_t i = 0; i < now.size() && i < good.size(); ++i)
      if (now[i] != good[i] && (i >= damaged.size() || now[i] != damaged[i])) ++foreign;
    EXPECT_EQ(foreign, 0u) << where;
    FakeServices again;
    EXPECT_EQ(ApplyRepairFile(again, damaged_dir / repair_name), Outcome::Done) << where;
    Files after = test::Snapshot(damaged_dir.path());
    EXPECT_TRUE(after["movie.avi"] == good) << where;
    after["movie.avi"] = before.at("movie.avi");
    EXPECT_EQ(after, before) << where;
  }

  const std::string good = test::RandomBytes(5 * 65536 + 1234, 40);
  const std::string damaged = test::Damage(good.substr(0, 3 * 65536 + 500), {0, 2});
  const std::string info_name = "[ZKZK] movie.avi (" + SizeText(damaged.size()) + ").zkc";
  const std::string repair_name = "[ZKZK] movie.avi (" + SizeText(damaged.size()) + ").zkr";
  TempDir damaged_dir;
  TempDir good_dir;
  std::string info;
  std::string repair;
};

// --- a failing disk ---

// The log's last line says that the older file is as it was.
TEST_F(BlockRepairFaults, AFailingDiskInStep1KeepsTheOlderInfoFile) {
  damaged_dir.Write(info_name, "the older info file");
  const Files before = test::Snapshot(damaged_dir.path());
  ForEachFault([&](FakeServices& ui,
                   FileFaults& faults) { MakeInfoFile(ui, damaged_dir / "movie.avi", &faults); },
               [&] { Restore(damaged_dir, before); },
               {damaged_dir / "movie.avi", damaged_dir / info_name},
               [&](const std::string& where, const FakeServices& ui, const std::string&) {
                 EXPECT_EQ(test::Snapshot(damaged_dir.path()), before) << where;
                 ASSERT_FALSE(ui.lines.empty()) << where;
                 EXPECT_EQ(ui.lines.back(), "「" + damaged_dir / info_name + "」は変更していません")
                     << where;
               });
}

// The same once the info file is read: its errors come before the repair
// file is begun, and leave nothing to say of it.
TEST_F(BlockRepairFaults, AFailingDiskInStep2KeepsTheOlderRepairFile) {
  good_dir.Write(repair_name, "the older repair file");
  const Files before = test::Snapshot(good_dir.path());
  ForEachFault(
      [&](FakeServices& ui, FileFaults& faults) {
        ui.box_answers.push_back(MsgResult::Yes);
        MakeRepairFile(ui, good_dir / info_name, &faults);
      },
      [&] { Restore(good_dir, before); },
      {good_dir / info_name, good_dir / "movie.avi", good_dir / repair_name},
      [&](const std::string& where, const FakeServices& ui, const std::string& error) {
        EXPECT_EQ(test::Snapshot(good_dir.path()), before) << where;
        if (error.starts_with("「" + good_dir / info_name)) return;
        ASSERT_FALSE(ui.lines.empty()) << where;
        EXPECT_EQ(ui.lines.back(), "「" + good_dir / repair_name + "」は変更していません") << where;
      });
}

// Once the damaged file is found, the log's last line says what became of
// it: unchanged, or, once it may have changed, a repair to finish with the
// same repair file.
TEST_F(BlockRepairFaults, AFailingDiskInStep3IsFinishedByRunningItAgain) {
  damaged_dir.Write(repair_name, repair);
  const Files before = test::Snapshot(damaged_dir.path());
  const std::string movie = damaged_dir / "movie.avi";
  const std::string unchanged = "「" + movie + "」は変更していません";
  const std::string unfinished =
      "「" + movie + "」の修復は終わっていません。同じ修復ファイルでもう一度修復してください";
  ForEachFault([&](FakeServices& ui,
                   FileFaults& faults) { ApplyRepairFile(ui, damaged_dir / repair_name, &faults); },
               [&] { Restore(damaged_dir, before); }, {damaged_dir / repair_name, movie},
               [&](const std::string& where, const FakeServices& ui, const std::string&) {
                 ASSERT_FALSE(ui.lines.empty()) << where;
                 const std::string& last = ui.lines.back();
                 if (TempDir::Read(movie) != before.at("movie.avi")) {
                   EXPECT_EQ(last, unfinished) << where;
                 } else if (last.find(movie) != std::string::npos) {
                   EXPECT_TRUE(last == unchanged || last == unfinished) << where << ": " << last;
                 }
                 ExpectFinishedByRunningAgain(before, where);
               });
}

// --- a killed process ---

// Killed, step 2 leaves its folder as it was: no partial repair file under
// the final name (the older one stays), and no temporary file either.
TEST_F(BlockRepairFaults, Step2KilledAtAnyLookKeepsTheOlderRepairFile) {
  good_dir.Write(repair_name, "the older repair file");
  const Files before = test::Snapshot(good_dir.path());
  int look = 1;
  for (; look < 100; ++look) {
    const bool killed = KillAtLook(look, [&](FakeServices& ui) {
      ui.box_answers.push_back(MsgResult::Yes);
      MakeRepairFile(ui, good_dir / info_name);
    });
    if (!killed) {
      // Past the last look: the run went through and replaced it.
      EXPECT_TRUE(TempDir::Read(good_dir / repair_name) == repair);
      break;
    }
    EXPECT_EQ(test::Snapshot(good_dir.path()), before) << look;
  }
  // One look per full block of the good file, its only pass: the run was
  // killed at every one of them.
  EXPECT_EQ(look, 6);
}

// Killed, step 1 leaves its folder as it was as well.
TEST_F(BlockRepairFaults, Step1KilledAtAnyLookKeepsTheOlderInfoFile) {
  damaged_dir.Write(info_name, "the older info file");
  const Files before = test::Snapshot(damaged_dir.path());
  int look = 1;
  for (; look < 100; ++look) {
    if (!KillAtLook(look, [&](FakeServices& ui) { MakeInfoFile(ui, damaged_dir / "movie.avi"); }))
      break;
    EXPECT_EQ(test::Snapshot(damaged_dir.path()), before) << look;
  }
  // The blocks' pass and the self-CRC's both look.
  EXPECT_GT(look, 3);
}

// --- two runs at once ---

// Two peers answered with repair files made from two different good
// copies, and both are applied at once. The first run holds the damaged
// file from before its check until after its verification: the second is
// refused as it opens the file, with nothing written, and so is an info
// file of the half-patched file. Once the first is gone, its repair is
// finished by running it again.
TEST_F(BlockRepairFaults, ASecondRunOnAFileBeingRepairedIsRefused) {
  damaged_dir.Write(repair_name, repair);
  // The other peer's good copy differs from the first in block 1.
  TempDir other_dir;
  other_dir.Write("movie.avi", test::Damage(good, {1}));
  other_dir.Write(info_name, info);
  FakeServices other_ui;
  other_ui.box_answers.push_back(MsgResult::Yes);
  ASSERT_EQ(MakeRepairFile(other_ui, other_dir / info_name), Outcome::Done);
  damaged_dir.Write("other peer.zkr", TempDir::Read(other_dir / repair_name));
  const Files before = test::Snapshot(damaged_dir.path());
  const std::string busy = "「" + damaged_dir / "movie.avi" + "」は別の処理で使用中です";

  const auto refused = [&](const std::string& what, const std::function<void()>& run) {
    const Files half_patched = test::Snapshot(damaged_dir.path());
    try {
      run();
      ADD_FAILURE() << what << ": not refused";
    } catch (const FileInUse& e) {
      EXPECT_EQ(e.what(), busy) << what;
    }
    EXPECT_EQ(test::Snapshot(damaged_dir.path()), half_patched) << what;
  };
  const bool stopped = KillAtLook(
      0, [&](FakeServices& ui) { ApplyRepairFile(ui, damaged_dir / repair_name); },
      [&] {
        EXPECT_NE(TempDir::Read(damaged_dir / "movie.avi"), damaged) << "not patched yet";
        refused("the other repair file", [&] {
          FakeServices ui;
          ApplyRepairFile(ui, damaged_dir / "other peer.zkr");
        });
        refused("an info file", [&] {
          FakeServices ui;
          MakeInfoFile(ui, damaged_dir / "movie.avi");
        });
      },
      "byteの修復を行います");
  ASSERT_TRUE(stopped);
  ExpectFinishedByRunningAgain(before, "after the first run");
}

TEST_F(BlockRepairFaults, Step3KilledAtAnyLookIsFinishedByRunningItAgain) {
  damaged_dir.Write(repair_name, repair);
  const Files before = test::Snapshot(damaged_dir.path());
  int look = 1;
  for (; look < 100; ++look) {
    Restore(damaged_dir, before);
    const bool killed =
        KillAtLook(look, [&](FakeServices& ui) { ApplyRepairFile(ui, damaged_dir / repair_name); });
    if (!killed) break;
    ExpectFinishedByRunningAgain(before, "look " + std::to_string(look));
  }
  // The self-check, the check before writing, the patching and the
  // verification all look.
  EXPECT_GT(look, 15);
}

// --- the abort button ---

TEST_F(BlockRepairFaults, AbortAtAnyLookOfStep1KeepsTheOlderInfoFile) {
  damaged_dir.Write(info_name, "the older info file");
  const Files before = test::Snapshot(damaged_dir.path());
  for (int look = 1;; ++look) {
    FakeServices ui;
    ui.abort_at_look = look;
    const Outcome outcome = MakeInfoFile(ui, damaged_dir / "movie.avi");
    if (ui.stop_looks < look) {
      EXPECT_EQ(outcome, Outcome::Done);
      break;
    }
    EXPECT_EQ(outcome, Outcome::Aborted) << look;
    EXPECT_EQ(test::Snapshot(damaged_dir.path()), before) << look;
  }
}

TEST_F(BlockRepairFaults, AbortAtAnyLookOfStep2KeepsTheOlderRepairFile) {
  good_dir.Write(repair_name, "the older repair file");
  const Files before = test::Snapshot(good_dir.path());
  for (int look = 1;; ++look) {
    FakeServices ui;
    ui.box_answers.push_back(MsgResult::Yes);
    ui.abort_at_look = look;
    const Outcome outcome = MakeRepairFile(ui, good_dir / info_name);
    if (ui.stop_looks < look) {
      EXPECT_EQ(outcome, Outcome::Done);
      break;
    }
    EXPECT_EQ(outcome, Outcome::Aborted) << look;
    EXPECT_EQ(test::Snapshot(good_dir.path()), before) << look;
  }
}

TEST_F(BlockRepairFaults, AbortAtAnyLookOfStep3IsFinishedByRunningItAgain) {
  damaged_dir.Write(repair_name, repair);
  const Files before = test::Snapshot(damaged_dir.path());
  for (int look = 1;; ++look) {
    Restore(damaged_dir, before);
    FakeServices ui;
    ui.abort_at_look = look;
    const Outcome outcome = ApplyRepairFile(ui, damaged_dir / repair_name);
    if (ui.stop_looks < look) {
      EXPECT_EQ(outcome, Outcome::Done);
      break;
    }
    EXPECT_EQ(outcome, Outcome::Aborted) << look;
    EXPECT_EQ(ui.lines.back(), "中止しました。") << look;
    ExpectFinishedByRunningAgain(before, "look " + std::to_string(look));
  }
}

}  // namespace
}  // namespace zk
