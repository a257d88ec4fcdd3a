#include "checksum/range_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "checksum/crc_digest.h"
#include "support/reference.h"
#include "system/error.h"

namespace zk {
namespace {

using test::RandomBytes;
using test::RefCrc16;
using test::RefCrc32;

constexpr std::uint64_t kChunk = 65536;
constexpr std::uint64_t kBatch = 8 * kChunk;
constexpr char kReadPastEnd[] = "ファイルの末尾以降を読み込みました";

std::uint32_t RefCrc(CrcWidth width, std::string_view bytes) {
  return width == CrcWidth::Crc32 ? RefCrc32(bytes) : RefCrc16(bytes);
}

// A range in memory: reads deliver what it holds up to `ends_at`, and the
// read of the batch at `fails_at` (when set) raises.
RangeReader MemoryReader(const std::string& data, std::uint64_t ends_at = UINT64_MAX,
                         std::uint64_t fails_at = UINT64_MAX) {
  return [&data, ends_at, fails_at](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    if (offset == fails_at) throw Error("I/O エラー (5)");
    const std::uint64_t end = std::min<std::uint64_t>({offset + n, data.size(), ends_at});
    const std::size_t got = end > offset ? static_cast<std::size_t>(end - offset) : 0;
    std::memcpy(out, data.data() + offset, got);
    return got;
  };
}

// Every segment of a pass, in order.
std::vector<RangePass::Segment> AllSegments(RangePass& pass, std::uint64_t length,
                                            std::vector<std::string>* bytes = nullptr) {
  std::vector<RangePass::Segment> segments;
  for (std::uint64_t at = 0; at < length;) {
    const RangePass::Segment segment = pass.Next();
    if (bytes) bytes->emplace_back(segment.bytes.begin(), segment.bytes.end());
    segments.push_back(segment);
    at += segment.length;
  }
  return segments;
}

// The segments cover the range in order, each ending at the next chunk
// boundary, cut or the end, with its own bytes' CRC and, when kept, its
// bytes (all, some or none kept); across batch edges, with any number of
// threads.
TEST(RangePass, SegmentsCoverTheRangeInOrder) {
  struct Case {
    std::uint64_t length;
    std::vector<std::uint64_t> cuts;
  };
  const Case cases[] = {
      {1, {}},
      {kChunk - 1, {}},
      {kChunk, {}},
      {kBatch, {}},
      {kBatch + 1, {}},
      {3 * kBatch + 12345, {}},
      // Cuts inside chunks, on a chunk edge, on a batch edge and just
      // before the end.
      {3 * kBatch + 12345, {100, kChunk, kChunk + 7, kBatch, kBatch + 3, 3 * kBatch + 12344}},
  };
  const std::string data = RandomBytes(3 * kBatch + 12345, 1);
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 2u, 5u}) {
      for (int kept = 0; kept < 3; ++kept) {
        // None, every segment, or those whose CRC is odd.
        const KeepBytes keep =
            kept == 0 ? KeepBytes()
            : kept == 1
                ? KeepBytes([](std::uint64_t, std::size_t, const DigestValue&) { return true; })
                : KeepBytes([](std::uint64_t, std::size_t, const DigestValue& value) {
                    return CrcOf(value) % 2 == 1;
                  });
        const CrcWidth width = threads == 2 ? CrcWidth::Crc16 : CrcWidth::Crc32;
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", cuts " << c.cuts.size()
                                        << ", threads " << threads << ", kept " << kept);
        RangePass pass(MemoryReader(data), c.length, {&CrcDigest(width), threads, keep, c.cuts});
        std::vector<std::string> bytes;
        const std::vector<RangePass::Segment> segments = AllSegments(pass, c.length, &bytes);
        std::uint64_t at = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
          const RangePass::Segment& s = segments[i];
          ASSERT_EQ(s.offset, at) << i;
          std::uint64_t end = std::min(at / kChunk * kChunk + kChunk, c.length);
          for (std::uint64_t cut : c.cuts)
            if (cut > at && cut < end) end = cut;
          ASSERT_EQ(s.offset + s.length, end) << i;
          const std::string_view expected(data.data() + at, s.length);
          EXPECT_EQ(CrcOf(s.value), RefCrc(width, expected)) << i;
          const bool keeps = kept == 1 || (kept == 2 && CrcOf(s.value) % 2 == 1);
          EXPECT_EQ(bytes[i], keeps ? expected : std::string_view()) << i;
          at = end;
        }
        EXPECT_EQ(at, c.length);
      }
    }
  }
}

// A source that ends inside the range fails the chunk it ends in, as a
// pass on one thread does, after handing out every segment before it; a
// read that fails fails its whole batch. Either way every later call raises
// the same again.
TEST(RangePass, ErrorsComeWhereAPassOnOneThreadRaisesThem) {
  struct Case {
    const char* what;
    std::uint64_t ends_at;
    std::uint64_t fails_at;
    std::uint64_t good_bytes;  // handed out before the error
    const char* error;
  };
  const Case cases[] = {
      {"ends inside a chunk", 5 * kChunk + 10, UINT64_MAX, 5 * kChunk, kReadPastEnd},
      {"ends on a chunk edge", 9 * kChunk, UINT64_MAX, 9 * kChunk, kReadPastEnd},
      {"ends inside the last, short chunk", 3 * kBatch + 100, UINT64_MAX, 3 * kBatch, kReadPastEnd},
      {"a read fails", UINT64_MAX, kBatch, kBatch, "I/O エラー (5)"},
      {"the first read fails", UINT64_MAX, 0, 0, "I/O エラー (5)"},
  };
  const std::uint64_t length = 3 * kBatch + 12345;
  const std::string data = RandomBytes(length, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A cut inside the failing chunk: its first segment is whole, and still
    // the chunk fails as a whole.
    RangePass pass(MemoryReader(data, c.ends_at, c.fails_at), length,
                   {&CrcDigest(CrcWidth::Crc32), 3, {}, {5 * kChunk + 5}});
    std::uint64_t at = 0;
    while (at < c.good_bytes) at += pass.Next().length;
    EXPECT_EQ(at, c.good_bytes);
    for (int again = 0; again < 2; ++again) {
      try {
        pass.Next();
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
  }
}

// The threads read a bounded stretch ahead of the caller and stop when the
// pass ends early: a long range of which one segment is taken is read only
// a little way, and the pass ends without waiting for the rest.
TEST(RangePass, ReadsABoundedStretchAheadAndStopsWhenDropped) {
  const std::string data = RandomBytes(kBatch, 3);
  const std::uint64_t length = 1000 * kBatch;
  std::atomic<int> reads = 0;
  {
    RangePass pass(
        [&](std::uint64_t, std::uint8_t* out, std::size_t n) {
          ++reads;
          std::memcpy(out, data.data(), n);
          return n;
        },
        length,
        {&CrcDigest(CrcWidth::Crc32),
         4,
         [](std::uint64_t, std::size_t, const DigestValue&) { return true; },
         {}});
    EXPECT_EQ(CrcOf(pass.Next().value), RefCrc32(std::string_view(data.data(), kChunk)));
    EXPECT_EQ(pass.Threads(), 4u);
  }
  EXPECT_GE(reads, 1);
  EXPECT_LE(reads, 64);
}

}  // namespace
}  // namespace zk
