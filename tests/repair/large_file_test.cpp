// The block repair of files around and beyond 4 GiB, end to end: the three
// steps on sparse files that are zeros but for a few bytes, so that they
// take no room on the disk. What the files hold is known from the bytes
// put into them, so their CRCs, block entries and blocks are worked out
// without reading gigabytes; each step reads its file once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "repair/repair.h"
#include "repair_fixture.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::FakeServices;
using test::InfoForm;
using test::kBlock;
using test::RepairForm;
using test::TempDir;

constexpr std::uint64_t k4G = std::uint64_t{1} << 32;

// A file of `size` zero bytes but for a few runs of other bytes.
class SparseData {
 public:
  explicit SparseData(std::uint64_t size) : size_(size) {}

  // Puts `bytes` at `at`, inside the file and apart from the other runs.
  void Put(std::uint64_t at, const std::string& bytes) {
    if (at + bytes.size() > size_) throw std::logic_error("run beyond the end");
    runs_[at] = bytes;
  }
  // The file on the disk: sparse, only the runs written.
  void WriteTo(const std::string& path) const {
    test::MakeSparseFile(path, static_cast<std::int64_t>(size_));
    for (const auto& [at, bytes] : runs_) test::WriteAt(path, static_cast<std::int64_t>(at), bytes);
  }
  // Block i's bytes, the last block's fewer.
  std::string Block(std::uint64_t i) const {
    const std::uint64_t at = i * kBlock;
    std::string out(std::min<std::uint64_t>(kBlock, size_ - at), '\0');
    for (const auto& [start, bytes] : runs_) {
      const std::uint64_t from = std::max(start, at);
      const std::uint64_t to = std::min(start + bytes.size(), at + out.size());
      if (from < to) out.replace(from - at, to - from, bytes, from - start, to - from);
    }
    return out;
  }
  // The blocks that hold a run.
  std::set<std::uint64_t> BlocksWithRuns() const {
    std::set<std::uint64_t> blocks;
    for (const auto& [at, bytes] : runs_)
      for (std::uint64_t i = at / kBlock; i <= (at + bytes.size() - 1) / kBlock; ++i)
        blocks.insert(i);
    return blocks;
  }
  // The CRC-32 of the whole file, the zeros between the runs unread.
  std::uint32_t Crc() const {
    test::Crc32Register reg;
    std::uint64_t at = 0;
    for (const auto& [start, bytes] : runs_) {
      reg.Zeros(start - at);
      reg.Bytes(bytes);
      at = start + bytes.size();
    }
    reg.Zeros(size_ - at);
    return reg.Crc();
  }
  // The info file's entries: the CRC-32 of each full block, then of the
  // rest (of no bytes when the size is a multiple of the block).
  std::vector<std::uint32_t> Entries() const {
    const std::uint64_t full = size_ / kBlock;
    std::vector<std::uint32_t> entries(full, test::RefCrc32(std::string(kBlock, '\0')));
    entries.push_back(test::RefCrc32(std::string(size_ % kBlock, '\0')));
    for (std::uint64_t i : BlocksWithRuns()) entries[i] = test::RefCrc32(Block(i));
    return entries;
  }

 private:
  std::uint64_t size_;
  std::map<std::uint64_t, std::string> runs_;
};

// Where two byte strings part, for a readable failure on long files.
std::string Difference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  const auto at = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return std::to_string(got.size()) + " bytes for " + std::to_string(want.size()) +
         ", first difference at " + std::to_string(at.first - got.begin());
}

std::uint64_t AllocatedBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat: " + path);
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

struct LargeCase {
  const char* what;
  std::uint64_t damaged_size;
  std::uint64_t good_size;
  // Blocks in which the good copy has bytes of its own and the damaged
  // copy others.
  std::vector<std::uint64_t> damaged_blocks;
  // The records of the repair file, by their block offset as the log shows
  // it.
  std::vector<std::string> addresses;
  const char* info_name;
  const char* info_magic;
  const char* repair_magic;
};
void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.what; }

class LargeFileRepair : public testing::TestWithParam<LargeCase> {
 protected:
  TempDir damaged_dir;
  TempDir good_dir;
};

TEST_P(LargeFileRepair, BringsTheDamagedCopyToTheGoodOne) {
  const LargeCase& c = GetParam();
  const bool grows = c.good_size > c.damaged_size;
  // Both copies share a head, the good one ends in a byte of its own, and
  // each damaged block holds other bytes in the two copies.
  SparseData good(c.good_size);
  SparseData damaged(c.damaged_size);
  good.Put(7, "head");
  damaged.Put(7, "head");
  good.Put(c.good_size - 1, "Z");
  if (!grows) damaged.Put(c.damaged_size - 1, "Z");
  for (std::uint64_t b : c.damaged_blocks) {
    good.Put(b * kBlock + 1234, "good block " + std::to_string(b));
    damaged.Put(b * kBlock + 1234, "DAMAGED " + std::to_string(b));
  }
  const std::string damaged_path = damaged_dir / "big.bin";
  damaged.WriteTo(damaged_path);
  good.WriteTo(good_dir / "big.bin");

  std::vector<test::Record> records;
  for (const std::string& address : c.addresses) {
    const std::uint64_t offset = std::stoull(address, nullptr, 16);
    records.push_back({offset, good.Block(offset / kBlock)});
  }

  // Step 1 on the damaged side.
  FakeServices info_ui;
  ASSERT_EQ(MakeInfoFile(info_ui, damaged_path), Outcome::Done);
  const std::string info = TempDir::Read(damaged_dir / c.info_name);
  EXPECT_EQ(info.substr(0, 5), c.info_magic);
  const InfoForm info_form =
      std::string(c.info_magic) == "zkc64" ? InfoForm::Zkc64 : InfoForm::Zkc32;
  EXPECT_EQ(
      Difference(info, test::InfoBytes(info_form, "big.bin", c.damaged_size, damaged.Entries())),
      "");
  std::filesystem::rename(damaged_dir / c.info_name, good_dir / c.info_name);

  // Step 2 on the good side.
  FakeServices repair_ui;
  if (grows) repair_ui.box_answers.push_back(MsgResult::Yes);
  ASSERT_EQ(MakeRepairFile(repair_ui, good_dir / c.info_name), Outcome::Done);
  ASSERT_EQ(repair_ui.boxes.size(), grows ? 2u : 1u);
  if (grows) {
    EXPECT_EQ(repair_ui.boxes[0].text, "ファイルサイズが違います。強行しますか？");
  }
  const std::string repair_name =
      std::string(c.info_name).substr(0, std::string(c.info_name).size() - 4) + ".zkr";
  std::vector<std::string> want = {"",
                                   "情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始"};
  for (std::size_t r = 0; r < records.size(); ++r)
    want.push_back("アドレス" + c.addresses[r] + "から" + std::to_string(records[r].data.size()) +
                   "byte以内にcrcの不一致点を検出");
  want.insert(want.end(),
              {"完了", "生成された", good_dir / repair_name, "を破損ファイル側に送ってください"});
  EXPECT_EQ(repair_ui.lines, want);
  const std::string repair = TempDir::Read(good_dir / repair_name);
  EXPECT_EQ(repair.substr(0, 5), c.repair_magic);
  const RepairForm repair_form =
      std::string(c.repair_magic) == "zkr64" ? RepairForm::Zkr64 : RepairForm::Zkr32;
  EXPECT_EQ(Difference(repair, test::RepairBytes(repair_form, c.damaged_size, "big.bin", good.Crc(),
                                                 records)),
            "");
  std::filesystem::rename(good_dir / repair_name, damaged_dir / repair_name);

  // Step 3, back on the damaged side.
  FakeServices ui;
  ASSERT_EQ(ApplyRepairFile(ui, damaged_dir / repair_name), Outcome::Done);
  want = {"修復ファイル(*.zkr)を元にファイルの修復を開始",
          std::to_string(records.size()) + "箇所の修復を行います"};
  for (std::size_t r = 0; r < records.size(); ++r)
    want.push_back("アドレス" + c.addresses[r] + "から" + std::to_string(records[r].data.size()) +
                   "byteの修復を行います");
  want.insert(want.end(), {"修復完了", "修復後のファイルの正当性を調査開始",
                           "修復後のファイルは正常側と一致しました", "正常に修復できました"});
  EXPECT_EQ(ui.lines, want);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "完了しました");
  EXPECT_TRUE(ui.dialogs.empty());

  // The repaired file is the good one wherever either copy holds bytes and
  // wherever a record was written; elsewhere both are holes.
  EXPECT_EQ(std::filesystem::file_size(damaged_path), c.good_size);
  std::set<std::uint64_t> blocks = good.BlocksWithRuns();
  blocks.merge(damaged.BlocksWithRuns());
  for (const test::Record& r : records) blocks.insert(r.offset / kBlock);
  for (std::uint64_t i : blocks) {
    SCOPED_TRACE(i);
    const std::string block = good.Block(i);
    EXPECT_EQ(
        Difference(test::ReadAt(damaged_path, static_cast<std::int64_t>(i * kBlock), block.size()),
                   block),
        "");
  }
  // Only the records were written: the file is still almost all holes.
  EXPECT_LT(AllocatedBytes(damaged_path), std::uint64_t{16} << 20);
}

// 4 GiB - 1 bytes is the largest file of the 32-bit forms, which every file
// up to it keeps byte for byte; a file of 4 GiB or more gets the 64-bit
// forms. A good copy that grew past 4 GiB answers a 32-bit info file with a
// 64-bit repair file: the block in which S ends is recorded too (its entry
// covers fewer bytes), then every block beyond.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeFileRepair,
                         testing::Values(LargeCase{"4 GiB - 1",
                                                   k4G - 1,
                                                   k4G - 1,
                                                   {0, 32768, 65535},
                                                   {"00000000", "80000000", "FFFF0000"},
                                                   "[ZKZK] big.bin (4,294,967,295).zkc",
                                                   "zkc32",
                                                   "zkr32"},
                                         LargeCase{"4 GiB",
                                                   k4G,
                                                   k4G,
                                                   {1, 65535},
                                                   {"00010000", "FFFF0000"},
                                                   "[ZKZK] big.bin (4,294,967,296).zkc",
                                                   "zkc64",
                                                   "zkr64"},
                                         LargeCase{"6 GiB + 12345",
                                                   6 * (k4G / 4) + 12345,
                                                   6 * (k4G / 4) + 12345,
                                                   {3, 65535, 65536, 81921, 98304},
                                                   {"00030000", "FFFF0000", "100000000",
                                                    "140010000", "180000000"},
                                                   "[ZKZK] big.bin (6,442,463,289).zkc",
                                                   "zkc64",
                                                   "zkr64"},
                                         LargeCase{"4 GiB - 1 grown to 4 GiB + 12345",
                                                   k4G - 1,
                                                   k4G + 12345,
                                                   {2},
                                                   {"00020000", "FFFF0000", "100000000"},
                                                   "[ZKZK] big.bin (4,294,967,295).zkc",
                                                   "zkc32",
                                                   "zkr64"}));

}  // namespace
}  // namespace zk
