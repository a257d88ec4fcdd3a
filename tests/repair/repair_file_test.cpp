#include "repair/repair_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "system/error.h"

namespace zk::repair {
namespace {

constexpr std::uint32_t kB = 65536;

// The records' layout as step 2 writes it, for S = 200,000 (blocks 0 to 3,
// the last one partial; block 4 is the first that starts beyond S).
TEST(PatchedSize, AcceptsTheLayoutOfStep2AndNothingElse) {
  struct Case {
    const char* what;
    std::vector<RecordHead> heads;
    std::optional<std::uint64_t> size;
  };
  const Case cases[] = {
      {"any blocks before S", {{0, kB}, {2 * kB, kB}}, 200000},
      {"the partial last block", {{kB, kB}, {3 * kB, 3392}}, 200000},
      {"a short last record before S", {{kB, 100}}, 200000},
      {"growing: the block S ends in, then all beyond",
       {{3 * kB, kB}, {4 * kB, kB}, {5 * kB, 7}},
       5 * kB + 7},
      {"growing from a block beyond S", {{0, kB}, {4 * kB, 10}}, 4 * kB + 10},
      {"a length of 0", {{0, 0}}, std::nullopt},
      {"a length over a block", {{0, kB + 1}}, std::nullopt},
      {"a short record before the last", {{0, 100}, {kB, kB}}, std::nullopt},
      {"an offset inside a block", {{100, kB}}, std::nullopt},
      {"the same block twice", {{0, kB}, {0, kB}}, std::nullopt},
      {"blocks going back", {{2 * kB, kB}, {kB, kB}}, std::nullopt},
      {"beyond S, not the first such block", {{5 * kB, 10}}, std::nullopt},
      {"beyond S, a gap", {{4 * kB, kB}, {6 * kB, 10}}, std::nullopt},
      {"the issue's 0xFFFF0000", {{0xFFFF0000u, 65535}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PatchedSize(c.heads, 200000, false), c.size) << c.what;
}

TEST(PatchedSize, EdgesOfTheRecordedSize) {
  // S a multiple of a block: block S / 65536 is the first beyond.
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{2 * kB, 1}}, 2 * kB, false), 2 * kB + 1);
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{3 * kB, 1}}, 2 * kB, false), std::nullopt);
  // S = 0: every record is beyond, consecutive from block 0.
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{0, kB}, {kB, 5}}, 0, false), kB + 5);
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{kB, 5}}, 0, false), std::nullopt);
  // The last block of the largest file ends at 4 GiB - 1, not beyond.
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{0xFFFF0000u, 65535}}, 0xFFFFFFFFu, false),
            0xFFFFFFFFu);
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{0xFFFF0000u, 65536}}, 0xFFFFFFFFu, false),
            std::nullopt);
}

// "zkr64" carries files beyond 4 GiB, up to 2^48 - 1 bytes; "zkr32" none.
TEST(PatchedSize, TheWideFormReachesPastFourGiB) {
  constexpr std::uint64_t k4G = std::uint64_t{1} << 32;
  constexpr std::uint64_t k2p48 = std::uint64_t{1} << 48;
  const std::vector<RecordHead> across = {{k4G - kB, kB}, {k4G, 12345}};
  EXPECT_EQ(PatchedSize(across, k4G + 12345, true), k4G + 12345);
  EXPECT_EQ(PatchedSize(across, k4G + 12345, false), std::nullopt);
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{k2p48 - kB, kB - 1}}, k2p48 - 1, true), k2p48 - 1);
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{k2p48 - kB, kB}}, k2p48 - 1, true), std::nullopt);
  // An S that no form describes.
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{0, 1}}, k2p48, true), std::nullopt);
  EXPECT_EQ(PatchedSize(std::vector<RecordHead>{{0, 1}}, ~std::uint64_t{0}, true), std::nullopt);
}

// An interrupted run that grew the file leaves any size from S to the
// grown one; nothing smaller or larger comes from this repair file.
TEST(SizeFits, SOrBetweenSAndTheGrownSize) {
  EXPECT_TRUE(SizeFits(1000, 1000, 1000));
  EXPECT_TRUE(SizeFits(1000, 1000, 5000));
  EXPECT_TRUE(SizeFits(3000, 1000, 5000));
  EXPECT_TRUE(SizeFits(5000, 1000, 5000));
  EXPECT_FALSE(SizeFits(999, 1000, 5000));
  EXPECT_FALSE(SizeFits(5001, 1000, 5000));
  EXPECT_FALSE(SizeFits(1001, 1000, 1000));
}

TEST(DecodeRepairHead, FieldsBeyondTheBytesRaiseLikeAShortFile) {
  std::vector<std::uint8_t> head(288, 0);
  for (int i = 0; i < 5; ++i) head[i] = static_cast<std::uint8_t>("zkr32"[i]);
  head[15] = 3;
  head[32] = 'a';
  head[33] = 'b';
  const std::optional<RepairHead> decoded = DecodeRepairHead(head);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->recorded, "ab");
  EXPECT_THROW(DecodeRepairHead(std::span(head).first(34)), Error);
  EXPECT_THROW(DecodeRepairHead(std::span(head).first(4)), Error);
  head[0] = 'Z';
  EXPECT_FALSE(DecodeRepairHead(head));
}

// "zkr64" splits S and R - 1 into the old fields and the gaps after them;
// "zkr32" ignores what the gaps hold.
TEST(DecodeRepairHead, TheWideFormJoinsTheSplitFields) {
  std::vector<std::uint8_t> head(288, 0);
  const std::uint8_t size_low[] = {0x39, 0x30, 0x00, 0x80}, size_high[] = {1, 0, 0, 0};
  std::copy(std::begin(size_low), std::end(size_low), head.begin() + 10);
  std::copy(std::begin(size_high), std::end(size_high), head.begin() + 5);
  head[16] = 0x6F;  // R - 1 = 0x1116F: 69,999
  head[17] = 0x11;
  head[22] = 0x01;
  for (const char* magic : {"zkr64", "zkr32"}) {
    for (int i = 0; i < 5; ++i) head[i] = static_cast<std::uint8_t>(magic[i]);
    const std::optional<RepairHead> decoded = DecodeRepairHead(head);
    ASSERT_TRUE(decoded);
    const bool wide = magic[3] == '6';
    EXPECT_EQ(decoded->wide, wide);
    EXPECT_EQ(decoded->size, wide ? 0x180003039u : 0x80003039u) << magic;
    EXPECT_EQ(decoded->last, wide ? 0x1116Fu : 0x116Fu) << magic;
  }
  std::uint8_t record[16] = {0, 0, 0, 0, 1, 0, 0x39, 0x30};
  EXPECT_EQ(DecodeRecordHead(record, true).offset, std::uint64_t{1} << 32);
  EXPECT_EQ(DecodeRecordHead(record, false).offset, 0u);
  EXPECT_EQ(DecodeRecordHead(record, true).length, 12345u);
}

}  // namespace
}  // namespace zk::repair
