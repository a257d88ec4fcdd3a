// The CRC list and its verification with several threads show exactly what
// they show on one: the same run twice over the same files, once on one
// thread and once on several, with the abort button pressed as the log
// gets one of its lines (a point that both reach alike); the log, the
// boxes, where the bar ends and the outcome must be the same.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "checksum/algorithm_option.h"
#include "core/logfile.h"
#include "core/request.h"
#include "crclist/crclist.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/same_show.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::FakeServices;
using test::RandomBytes;
using test::TempDir;

constexpr Reading kOne{1};
constexpr Reading kMany{4, DiskKind::DoesNotSeek};
constexpr std::size_t kChunk = 65536;

// Files of every kind a list meets: many small ones, a large one that the
// caller's thread sums with every thread, a middling one that one worker
// reads in several batches, empty ones, and names that cannot be read.
class CrcListThreads : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 60; ++i)
      files.push_back(dir.Write("small" + std::to_string(i), RandomBytes(50 * i, 10 + i)));
    files.push_back(dir.Write("large", RandomBytes(40 * kChunk + 77, 1)));
    files.push_back(dir.Write("middling", RandomBytes(20 * kChunk + 5000, 2)));
    files.push_back(dir.Write("empty", ""));
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
    ::mkfifo((dir / "fifo").c_str(), 0644);
    files.push_back(dir / "dangling");
    files.push_back(dir / "fifo");
    for (int i = 0; i < 20; ++i)
      files.push_back(
          dir.Write("more" + std::to_string(i), RandomBytes(3 * kChunk + 1000 + i, 30 + i)));
  }

  // Runs `run` with one thread and with several, the abort button at each
  // of `aborts` (0: not pressed), and compares what they show.
  template <typename Run>
  void ExpectSameRuns(Run&& run, std::initializer_list<std::size_t> aborts) {
    for (std::size_t abort_at : aborts) {
      FakeServices one;
      FakeServices many;
      one.abort_at_line = many.abort_at_line = abort_at;
      const Outcome expected = run(one, kOne);
      EXPECT_EQ(run(many, kMany), expected) << "abort at line " << abort_at;
      test::ExpectSameShow(one, many, "abort at line " + std::to_string(abort_at));
    }
  }

  TempDir dir;
  std::vector<std::string> files;
};

TEST_F(CrcListThreads, TheListIsTheSame) {
  for (const Algorithm width : {Algorithm::Crc32, Algorithm::Crc16}) {
    Request request;
    request.files = files;
    request.options.Set(kAlgorithmOption, width);
    ExpectSameRuns(
        [&](FakeServices& ui, const Reading& reading) {
          request.reading = reading;
          return OutcomeOf(MakeCrcList(ui, request));
        },
        {0, 1, 30, 61, 70, 100, 130});
  }
}

TEST_F(CrcListThreads, TheVerificationIsTheSame) {
  // A list of all the files, then some of them changed and one gone.
  FakeServices list;
  ASSERT_EQ(ListCrc32(list, files), Outcome::Failed);  // the two unreadable names
  SaveLogFile(dir / "list.crc", list.lines);
  dir.Write("small7", "changed");
  dir.Write("more3", RandomBytes(3 * kChunk + 1003, 99));
  ::unlink((dir / "small9").c_str());
  Request request;
  request.files = {dir / "list.crc"};
  ExpectSameRuns(
      [&](FakeServices& ui, const Reading& reading) {
        request.reading = reading;
        return OutcomeOf(CheckCrcLists(ui, request));
      },
      {0, 1, 30, 61, 70, 100, 130});
}

}  // namespace
}  // namespace zk
