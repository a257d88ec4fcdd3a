// The block repair with several threads shows and writes exactly what it
// does on one: each step run twice on the same folder, once on one thread
// and once on several, over files large enough to be shared out, with the
// abort button pressed at looks across the batches' edges; the log, the
// boxes, every position of the bar, the looks, the outcome and the folder
// afterwards must be the same.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "repair/repair.h"
#include "repair_fixture.h"
#include "support/fake_services.h"
#include "support/same_show.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/path.h"

namespace zk {
namespace {

using test::FakeServices;
using test::InfoForm;
using test::RepairForm;
using test::TempDir;
using Files = std::map<std::string, std::string>;

constexpr Reading kOne{1};
constexpr Reading kMany{3, DiskKind::DoesNotSeek};
constexpr std::size_t kBlock = test::kBlock;

// Three batches of eight blocks and a bit, so that the blocks of every
// batch edge, and the last, short block, are there to differ.
const std::string kGood = test::RandomBytes(3 * 8 * kBlock + 12345, 1);
const std::vector<std::size_t> kDamagedBlocks = {0, 7, 8, 16, 24};
const std::string kDamaged = test::Damage(kGood, kDamagedBlocks);
const std::string kName = "movie.avi";
const std::string kInfoName = "[ZKZK] movie.avi (" + SizeText(kGood.size()) + ").zkc";
const std::string kRepairName = "[ZKZK] movie.avi (" + SizeText(kGood.size()) + ").zkr";

// Puts a folder back as a snapshot shows it.
void Restore(const TempDir& dir, const Files& snapshot) {
  for (const auto& [name, bytes] : test::Snapshot(dir.path()))
    if (snapshot.count(name) == 0) DeleteFile(dir / name);
  for (const auto& [name, bytes] : snapshot) dir.Write(name, bytes);
}

struct Case {
  const char* what;
  Files folder;      // what the folder holds before the step
  std::string drop;  // the file dropped
  bool yes = false;  // the answer to the question of a larger good file
};

// Runs the case's step on one thread and on several, from the same
// folder, with the abort button at each of `aborts` (0: not pressed).
void ExpectSameRuns(const Case& c, std::initializer_list<int> aborts) {
  TempDir dir;
  for (int abort_at : aborts) {
    const std::string where = std::string(c.what) + ", abort at " + std::to_string(abort_at);
    std::vector<FakeServices> shows(2);
    std::vector<Outcome> outcomes;
    std::vector<Files> after;
    for (int run = 0; run < 2; ++run) {
      Restore(dir, c.folder);
      FakeServices& ui = shows[run];
      ui.abort_at_look = abort_at;
      if (c.yes) ui.box_answers.push_back(MsgResult::Yes);
      const Reading& reading = run == 0 ? kOne : kMany;
      const std::string path = dir / c.drop;
      const std::string ext = ExtractFileExt(path);
      outcomes.push_back(ext == ".zkc"   ? MakeRepairFile(ui, path, nullptr, reading)
                         : ext == ".zkr" ? ApplyRepairFile(ui, path, nullptr, reading)
                                         : MakeInfoFile(ui, path, nullptr, reading));
      after.push_back(test::Snapshot(dir.path()));
    }
    EXPECT_EQ(outcomes[1], outcomes[0]) << where;
    EXPECT_TRUE(after[1] == after[0]) << where;
    test::ExpectSameShow(shows[0], shows[1], where);
  }
}

TEST(BlockRepairThreads, Step1MakesTheSameInfoFile) {
  ExpectSameRuns({"info file", {{kName, kDamaged}}, kName}, {0, 1, 8, 9, 30});
}

TEST(BlockRepairThreads, Step2MakesTheSameRepairFile) {
  const std::string info = test::InfoBytes(InfoForm::Zkc32, kName, kDamaged);
  ExpectSameRuns({"zkc32", {{kName, kGood}, {kInfoName, info}}, kInfoName}, {0, 1, 8, 9, 49});
  // The older CRC-16 form, and a good copy two blocks and a bit longer,
  // whose blocks beyond the recorded size all become records.
  const std::string info16 = test::InfoBytes(InfoForm::Zkc, kName, kDamaged);
  ExpectSameRuns({"ZKC", {{kName, kGood}, {kInfoName, info16}}, kInfoName}, {0, 17});
  const std::string longer = kGood + test::RandomBytes(2 * kBlock + 7, 2);
  ExpectSameRuns({"longer", {{kName, longer}, {kInfoName, info}}, kInfoName, true}, {0, 50});
  // Two identical copies.
  const std::string same = test::InfoBytes(InfoForm::Zkc32, kName, kGood);
  ExpectSameRuns({"identical", {{kName, kGood}, {kInfoName, same}}, kInfoName}, {0});
}

TEST(BlockRepairThreads, Step3RepairsTheSame) {
  const auto repair = [](RepairForm form, const std::string& good, const std::string& damaged,
                         const std::vector<test::Record>& records) {
    const std::uint32_t whole =
        form == RepairForm::Zkr2 ? test::RefCrc16(good) : test::RefCrc32(good);
    return Files{{kName, damaged},
                 {kRepairName, test::RepairBytes(form, damaged.size(), kName, whole, records)}};
  };
  const auto records = test::RecordsOf(kGood, kDamagedBlocks);
  ExpectSameRuns({"zkr32", repair(RepairForm::Zkr32, kGood, kDamaged, records), kRepairName},
                 {0, 1, 2, 9, 10, 40});
  ExpectSameRuns({"ZKR2", repair(RepairForm::Zkr2, kGood, kDamaged, records), kRepairName},
                 {0, 12});
  // A good copy that was longer: the file grows by records beyond it.
  const std::string longer = kGood + test::RandomBytes(2 * kBlock + 7, 3);
  const auto grown = test::RecordsOf(longer, {0, 24, 25, 26});
  ExpectSameRuns({"grown", repair(RepairForm::Zkr32, longer, kDamaged, grown), kRepairName},
                 {0, 30});
  // A last record shorter than a block that ends inside the file: the
  // file's pieces then meet inside a chunk. And one that does not fit.
  std::string patched = kDamaged;
  patched.replace(2 * kBlock, 100, test::RandomBytes(100, 4));
  const std::vector<test::Record> short_record = {{2 * kBlock, patched.substr(2 * kBlock, 100)}};
  ExpectSameRuns(
      {"short record", repair(RepairForm::Zkr32, patched, kDamaged, short_record), kRepairName},
      {0, 3});
  ExpectSameRuns(
      {"not fitting", repair(RepairForm::Zkr32, kGood, kDamaged, short_record), kRepairName}, {0});
}

}  // namespace
}  // namespace zk
