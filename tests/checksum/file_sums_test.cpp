#include "checksum/file_sums.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "checksum/hash_digest.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/same_show.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::FakeServices;
using test::RandomBytes;
using test::TempDir;

constexpr std::size_t kChunk = 65536;
constexpr Reading kOne{1};
constexpr Reading kMany{4, DiskKind::DoesNotSeek};

// What taking a job gave: its sum, or the text it raised.
struct Taken {
  std::int64_t size = 0;
  std::uint32_t crc = 0;
  std::string error;
  bool operator==(const Taken&) const = default;
};

Taken TakeJob(FileSums& sums, Services& ui, std::size_t i) {
  try {
    const FileSums::Sum sum = sums.Take(ui, i);
    // After an abort a sum covers part of a file: nobody looks at it.
    return {sum.size, ui.AbortFlag() ? 0 : sum.Crc(), ""};
  } catch (const Error& e) {
    return {0, 0, e.what()};
  }
}

// A folder of files of every kind that a run over many meets, large and
// small, and some that cannot be read.
class FileSumsTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string data = RandomBytes(3 * 1024 * 1024 + 5, 1);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{99}, kChunk, kChunk + 1,
                             std::size_t{700000}, data.size()}) {
      Add(dir.Write("f" + std::to_string(size), data.substr(0, size)),
          names.size() % 3 == 1 ? CrcWidth::Crc16 : CrcWidth::Crc32);
    }
    for (int i = 0; i < 40; ++i)
      Add(dir.Write("small" + std::to_string(i), RandomBytes(4096, 10 + i)));
    ::mkdir((dir / "folder").c_str(), 0755);
    ::mkfifo((dir / "fifo").c_str(), 0644);
    for (const char* odd : {"missing", "folder", "fifo"}) Add(dir / odd);
    Add(dir.Write("last", RandomBytes(2 * kChunk + 3, 2)));
  }

  // A job of the path, which the fixture keeps for the jobs to point at.
  const std::string& Add(const std::string& path, CrcWidth width = CrcWidth::Crc32) {
    const std::string& name = names.emplace_back(path);
    jobs.push_back({&name, &CrcDigest(width)});
    return name;
  }

  // Takes the jobs that `taken` picks, in order, on one thread and on
  // several: what each gives and what the run shows must be the same.
  // With `first_pass`, the sums run of `reading` first gives every job's
  // size (OpenedSize) before the first take: each must be what an open of
  // its own finds, and the takes must not change.
  static constexpr std::size_t kNoAbort = SIZE_MAX;
  // The stop button is pressed before the file of job `abort_before`, or
  // inside it, at its first look, on one thread; many threads may have
  // summed it whole by then.
  void ExpectSameAsOneThread(const std::vector<bool>& taken, std::size_t abort_before,
                             bool first_pass = false, const Reading& reading = kMany) {
    FakeServices one;
    FakeServices many;
    FileSums one_sums(kOne, jobs);
    FileSums many_sums(reading, jobs);
    EXPECT_EQ(one_sums.Threads(), 0u);
    if (reading.threads > 1 && reading.disk != DiskKind::Seeks) {
      EXPECT_GT(many_sums.Threads(), 0u);
    }
    for (std::size_t i = 0; first_pass && i < jobs.size(); ++i)
      EXPECT_EQ(SizeOf(many_sums, i), OwnOpen(*jobs[i].name)) << *jobs[i].name;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      if (!taken[i]) continue;
      if (i == abort_before) {
        one.SetAbortFlag(1);
        many.SetAbortFlag(1);
      }
      // As a run looks before each file.
      if (!one.GoOn() || !many.GoOn()) break;
      const Taken expected = TakeJob(one_sums, one, i);
      EXPECT_EQ(TakeJob(many_sums, many, i), expected) << *jobs[i].name;
    }
    test::ExpectSameShow(one, many);
  }

  // The size that the sums' first pass gives for job `i`, or the text it
  // raised.
  static Taken SizeOf(FileSums& sums, std::size_t i) {
    try {
      return {sums.OpenedSize(i), 0, ""};
    } catch (const Error& e) {
      return {0, 0, e.what()};
    }
  }

  // What opening the file of its own for its size alone finds.
  static Taken OwnOpen(const std::string& path) {
    try {
      File file = File::OpenRead(path);
      const std::int64_t size = file.OpenedSize();
      file.Close();
      return {size, 0, ""};
    } catch (const Error& e) {
      return {0, 0, e.what()};
    }
  }

  TempDir dir;
  std::deque<std::string> names;  // where the jobs' names stay put
  std::vector<FileSums::Job> jobs;
};

TEST_F(FileSumsTest, TakesWhatOneThreadTakes) {
  const std::vector<bool> all(jobs.size(), true);
  std::vector<bool> some(jobs.size(), true);
  for (std::size_t i = 0; i < jobs.size(); i += 3) some[i] = false;
  for (const auto& [what, taken] : {std::pair{"all", all}, std::pair{"some", some}}) {
    for (std::size_t abort_at :
         {kNoAbort, std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{12}}) {
      SCOPED_TRACE(testing::Message() << what << ", abort at " << abort_at);
      ExpectSameAsOneThread(taken, abort_at);
    }
  }
}

// A first pass over the sizes opens the files that the sums go on with:
// the sizes and refusals are those of opens of their own, and the sums
// taken afterwards are the same, whoever summed them (a worker, or the
// first pass itself when it came to a small file first), on one thread
// or on several, on a disk that seeks too, and for jobs that are not
// summed ahead (opened for their size alone).
TEST_F(FileSumsTest, AFirstPassOverTheSizesChangesNoSum) {
  const std::vector<bool> all(jobs.size(), true);
  for (const Reading& reading :
       {kMany, kOne, Reading{2, DiskKind::DoesNotSeek}, Reading{4, DiskKind::Seeks}}) {
    for (std::size_t abort_at : {kNoAbort, std::size_t{12}}) {
      SCOPED_TRACE(testing::Message() << reading.threads << " threads, abort at " << abort_at);
      ExpectSameAsOneThread(all, abort_at, true, reading);
    }
  }
  for (std::size_t i = 0; i < jobs.size(); i += 2) jobs[i].ahead = false;
  ExpectSameAsOneThread(all, kNoAbort, true);
}

// Jobs not meant to be summed ahead, and a job taken under another name
// than its own, are summed when taken, as on one thread.
TEST_F(FileSumsTest, JobsNotSummedAheadAndOtherNames) {
  for (std::size_t i = 0; i < jobs.size(); i += 2) jobs[i].ahead = false;
  const std::vector<bool> all(jobs.size(), true);
  ExpectSameAsOneThread(all, kNoAbort);

  FakeServices ui;
  FileSums sums(kMany, jobs);
  const FileSums::Sum sum = sums.Take(ui, 0, names.back());  // job 0: CRC-32
  EXPECT_EQ(sum.size, 2 * kChunk + 3);
  EXPECT_EQ(sum.Crc(), test::RefCrc32(TempDir::Read(names.back())));
}

// A run that renames a file makes a name summed ahead lead elsewhere: a
// link to the renamed file leads nowhere now, and a link to its new name
// leads to it. Both are summed as a run on one thread, opening them only
// when their turn comes, finds them.
TEST_F(FileSumsTest, NamesThatLeadToARenamedFileAreOpenedAgain) {
  const std::string old_name = dir.Write("renamed", "the renamed file");
  const std::string new_name = dir / "renamed [CRC32_00000000]";
  ASSERT_EQ(::symlink(old_name.c_str(), (dir / "to old").c_str()), 0);
  ASSERT_EQ(::symlink(new_name.c_str(), (dir / "to new").c_str()), 0);
  const std::string to_old = dir / "to old";
  const std::string to_new = dir / "to new";
  const std::vector<FileSums::Job> links = {{&old_name}, {&to_old}, {&to_new}};
  for (const Reading& reading : {kOne, kMany}) {
    if (FileExists(new_name)) {
      ASSERT_EQ(RenameFile(new_name, old_name), Rename::Done);
    }
    FakeServices ui;
    FileSums sums(reading, links);
    const FileSums::Sum renamed = sums.Take(ui, 0);
    ASSERT_EQ(RenameFile(old_name, new_name), Rename::Done);
    sums.Renamed(renamed.id);
    EXPECT_EQ(TakeJob(sums, ui, 1).error, "ファイルが見つかりません") << reading.threads;
    EXPECT_EQ(TakeJob(sums, ui, 2), (Taken{16, test::RefCrc32("the renamed file"), ""}))
        << reading.threads;
  }
}

// On a disk that seeks nothing is read ahead: every file is read on the
// calling thread, one at a time, front to back, as on one thread.
TEST_F(FileSumsTest, OnADiskThatSeeksOneFileAtATime) {
  FileSums sums({4, DiskKind::Seeks}, jobs);
  EXPECT_EQ(sums.Threads(), 0u);
  FakeServices ui;
  const std::string& last = names.back();
  EXPECT_EQ(TakeJob(sums, ui, jobs.size() - 1),
            (Taken{2 * kChunk + 3, test::RefCrc32(TempDir::Read(last)), ""}));
}

// Large files of a digest that does not combine are summed whole by
// whichever thread takes them, several at once, with or without a first
// pass over the sizes (which hands the ones it opened back to the
// workers): the values are those of one thread and the bar ends where
// its bar ends. A stop at a look inside a large file ends the run there,
// with only whole values before it.
TEST_F(FileSumsTest, LargeFilesOfAHashAreSummedWholeAhead) {
  jobs.clear();
  for (int i = 0; i < 4; ++i) {
    Add(dir.Write("large" + std::to_string(i), RandomBytes(3 * 1024 * 1024 + 7 * i, 20 + i)));
    Add(dir.Write("between" + std::to_string(i), RandomBytes(5000, 30 + i)));
  }
  for (FileSums::Job& job : jobs) job.digest = &HashDigest(Algorithm::Sha256);
  const auto values = [&](const Reading& reading, bool first_pass, FakeServices& ui) {
    FileSums sums(reading, jobs);
    for (std::size_t i = 0; first_pass && i < jobs.size(); ++i) sums.OpenedSize(i);
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < jobs.size() && ui.GoOn(); ++i) {
      const FileSums::Sum sum = sums.Take(ui, i);
      if (ui.AbortFlag()) break;
      taken.push_back(sum.value.HexText());
    }
    return taken;
  };
  for (const Reading& reading :
       {kMany, Reading{2, DiskKind::DoesNotSeek}, Reading{2, DiskKind::Probe}}) {
    for (const bool first_pass : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << reading.threads << " threads, disk " << static_cast<int>(reading.disk)
                   << ", first pass " << first_pass);
      FakeServices one;
      FakeServices many;
      const std::vector<std::string> expected = values(kOne, first_pass, one);
      ASSERT_EQ(expected.size(), jobs.size());
      EXPECT_EQ(values(reading, first_pass, many), expected);
      test::ExpectSameShow(one, many);
      // Looks 3 and 60 fall inside the first and the second large file.
      for (const int look : {3, 60, 120}) {
        FakeServices stopped;
        stopped.abort_at_look = look;
        const std::vector<std::string> before = values(reading, first_pass, stopped);
        // Files summed whole before their turn show no looks of their own:
        // a run may end before the look comes.
        if (stopped.AbortFlag() != 0) {
          ASSERT_LT(before.size(), expected.size()) << look;
        } else {
          EXPECT_EQ(before.size(), expected.size()) << look;
        }
        EXPECT_EQ(before, std::vector(expected.begin(), expected.begin() + before.size()));
        EXPECT_LE(stopped.ProgressPosition(), one.ProgressPosition()) << look;
      }
    }
  }
}

}  // namespace
}  // namespace zk
