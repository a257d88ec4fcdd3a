// The digest interface: the program's CRCs behind it, and a digest that
// does not combine plugged into the reading pipeline, which must sum every
// file front to back on one thread and never lay values together.

#include "checksum/digest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "checksum/crc_digest.h"
#include "checksum/file_pass.h"
#include "checksum/file_sums.h"
#include "checksum/stream_sum.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/same_show.h"
#include "support/temp_dir.h"
#include "system/error.h"

namespace zk {
namespace {

using test::FakeServices;
using test::RandomBytes;
using test::TempDir;

constexpr std::size_t kChunk = 65536;
constexpr Reading kOne{1};
constexpr Reading kMany{4, DiskKind::DoesNotSeek};

// The CRCs' values are their bytes, most significant first, and combine
// into the value of the bytes laid one after the other.
TEST(CrcDigest, ValuesTextsAndCombination) {
  struct Case {
    CrcWidth width;
    std::string data;
    const char* text;
  };
  const Case cases[] = {
      {CrcWidth::Crc32, "123456789", "CBF43926"}, {CrcWidth::Crc16, "123456789", "6F91"},
      {CrcWidth::Crc32, "", "00000000"},          {CrcWidth::Crc16, "", "FFFF"},
      {CrcWidth::Crc32, "abc", "352441C2"},       {CrcWidth::Crc16, "abc", "61DA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data + " " + c.text);
    const DigestKind& kind = CrcDigest(c.width);
    const auto bytes = [](std::string_view s) {
      return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    const DigestValue value = kind.Of(bytes(c.data));
    EXPECT_EQ(value.HexText(), c.text);
    EXPECT_EQ(CrcHexText(CrcOf(value), c.width), c.text);
    EXPECT_EQ(CrcValue(CrcOf(value), c.width), value);
    // Every split of the bytes, in pieces through one digest and as two
    // values laid together.
    for (std::size_t cut = 0; cut <= c.data.size(); ++cut) {
      const std::string_view a = std::string_view(c.data).substr(0, cut);
      const std::string_view b = std::string_view(c.data).substr(cut);
      const std::unique_ptr<Digest> digest = kind.Start();
      digest->Update(bytes(a).data(), a.size());
      digest->Update(bytes(b).data(), b.size());
      EXPECT_EQ(digest->Finish(), value) << cut;
      EXPECT_EQ(kind.Combine(kind.Of(bytes(a)), kind.Of(bytes(b)), b.size()), value) << cut;
      // Finished, the digest starts over.
      EXPECT_EQ(digest->Finish(), kind.Empty()) << cut;
    }
  }
}

// A digest that does not combine and whose value depends on the order of
// every byte: 64-bit FNV-1a. The kind notes what the pipeline must never
// do with it: lay values together, or feed one sum from several threads.
class OrderedSum final : public Digest {
 public:
  explicit OrderedSum(std::atomic<int>& faults) : faults_(faults) {}
  void Update(const std::uint8_t* bytes, std::size_t n) override {
    threads_.insert(std::this_thread::get_id());
    for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3u;
  }
  DigestValue Finish() override {
    if (threads_.size() > 1) ++faults_;
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(hash_ >> (56 - 8 * i));
    hash_ = kBasis;
    threads_.clear();
    return DigestValue(bytes);
  }
  static constexpr std::uint64_t kBasis = 0xCBF29CE484222325u;

 private:
  std::atomic<int>& faults_;
  std::uint64_t hash_ = kBasis;
  std::set<std::thread::id> threads_;
};

class OrderedKind final : public DigestKind {
 public:
  std::unique_ptr<Digest> Start() const override { return std::make_unique<OrderedSum>(faults); }
  DigestValue Combine(const DigestValue&, const DigestValue&, std::uint64_t) const override {
    ++faults;
    return {};
  }
  mutable std::atomic<int> faults = 0;
};

DigestValue Reference(const std::string& bytes) {
  std::atomic<int> faults = 0;
  OrderedSum sum(faults);
  sum.Update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return sum.Finish();
}

// Files small and large (a large one is not read by a worker; one whose
// digest combined would be shared out), each with its value.
class OrderedSumTest : public testing::Test {
 protected:
  void SetUp() override {
    constexpr std::size_t kMiB = 1 << 20;
    for (std::size_t size : {std::size_t{0}, std::size_t{99}, kChunk + 1, 3 * kMiB + 5,
                             std::size_t{700000}, std::size_t{5000}, 5 * kMiB + 17}) {
      const std::string data = RandomBytes(size, static_cast<unsigned>(size));
      paths.push_back(dir.Write("f" + std::to_string(size), data));
      values.push_back(Reference(data));
    }
  }

  TempDir dir;
  std::deque<std::string> paths;
  std::vector<DigestValue> values;
  OrderedKind kind;
};

// Through the run over many files, on one thread and on several, with a
// first pass over the sizes or without: every value is the file's, the
// run shows what one thread shows, and no sum was laid together or fed
// from two threads.
TEST_F(OrderedSumTest, ManyFilesSumInOrderOnOneThreadEach) {
  for (bool first_pass : {false, true}) {
    SCOPED_TRACE(first_pass ? "with a first pass" : "without a first pass");
    FakeServices one;
    FakeServices many;
    std::vector<FileSums::Job> jobs;
    for (const std::string& path : paths) jobs.push_back({&path, &kind});
    FileSums one_sums(kOne, jobs);
    FileSums many_sums(kMany, jobs);
    for (std::size_t i = 0; first_pass && i < jobs.size(); ++i) {
      EXPECT_EQ(many_sums.OpenedSize(i), one_sums.OpenedSize(i));
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      one.GoOn();
      many.GoOn();
      EXPECT_EQ(one_sums.Take(one, i).value, values[i]) << paths[i];
      EXPECT_EQ(many_sums.Take(many, i).value, values[i]) << paths[i];
    }
    test::ExpectSameShow(one, many);
  }
  EXPECT_EQ(kind.faults, 0);
}

// One file at a time, through every way the pipeline reads one: the same
// values and no sum laid together, with every thread on offer.
TEST_F(OrderedSumTest, OneFileSumsFrontToBack) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    FakeServices ui;
    File file = File::OpenRead(paths[i]);
    const std::int64_t size = file.Size();
    EXPECT_EQ(FileSum(ui, file, size, kind, kMany), values[i]);
    file.Seek(0);
    EXPECT_EQ(StreamSum(ui, file, size, kind), values[i]);
    ChecksumReader reader(File::OpenRead(paths[i]));
    EXPECT_EQ(reader.Sum(ui, size, kind), values[i]);
  }
  EXPECT_EQ(kind.faults, 0);
}

}  // namespace
}  // namespace zk
