#include "checksum/stream_crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "checksum/crc_tables.h"
#include "core/error.h"
#include "fake_services.h"
#include "temp_dir.h"

namespace zk {
namespace {

using test::FakeServices;
using test::TempDir;

// Bit-by-bit definitions, independent of the tables.
std::uint32_t BitCrc32(const std::string& data) {
  std::uint32_t reg = 0xFFFFFFFF;
  for (unsigned char b : data) {
    reg ^= b;
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320 : reg >> 1;
  }
  return reg ^ 0xFFFFFFFF;
}

std::uint16_t BitCrc16(const std::string& data) {
  std::uint16_t reg = 0xFFFF;
  for (unsigned char b : data) {
    reg ^= b;
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0x8408 : reg >> 1;
  }
  return reg;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(CrcTables, KnownEntries) {
  EXPECT_EQ(Crc32Table[0], 0u);
  EXPECT_EQ(Crc32Table[1], 0x77073096u);
  EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
  EXPECT_EQ(Crc16Table[1], 0x1189);
  EXPECT_EQ(Crc16Table[255], 0x0F78);
}

TEST(StreamCrc, CheckValues) {
  struct Case {
    std::string data;
    std::uint32_t crc32;
    std::uint16_t crc16;
  };
  const Case cases[] = {
      {"123456789", 0xCBF43926, 0x6F91},
      {"abc", 0x352441C2, 0x61DA},
      {"", 0x00000000, 0xFFFF},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Write("f", c.data);
    FakeServices ui;
    File f = File::OpenRead(path);
    EXPECT_EQ(StreamCrc32(ui, f, static_cast<std::int64_t>(c.data.size())), c.crc32) << c.data;
    File g = File::OpenRead(path);
    EXPECT_EQ(StreamCrc16(ui, g, static_cast<std::int64_t>(c.data.size())), c.crc16) << c.data;
    EXPECT_EQ(ui.pump_calls, 0);
  }
}

// The contract at and around the chunk edges: result, stream position,
// progress, pump calls and what ChunkBuffer holds afterwards.
TEST(StreamCrc, ChunkEdges) {
  struct Case {
    std::int64_t count;
    int pumps;
    std::int64_t progress;
  };
  const Case cases[] = {
      {0, 0, 0}, {99, 0, 0}, {65535, 0, 655}, {65536, 1, 655}, {131222, 2, 1311},
  };
  TempDir dir;
  const std::string data = RandomBytes(131222 + 7, 1);
  const std::string path = dir.Write("data", data);
  for (const Case& c : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(testing::Message() << "count " << c.count << (wide ? " crc32" : " crc16"));
      // Mark the buffer so that untouched bytes are visible.
      std::memset(ChunkBuffer, 0xA5, kChunkSize);
      FakeServices ui;
      ui.SetProgressPosition(1000);
      File f = File::OpenRead(path);
      f.Seek(7);
      const std::string range = data.substr(7, static_cast<std::size_t>(c.count));
      if (wide)
        EXPECT_EQ(StreamCrc32(ui, f, c.count), BitCrc32(range));
      else
        EXPECT_EQ(StreamCrc16(ui, f, c.count), BitCrc16(range));
      EXPECT_EQ(f.Position(), 7 + c.count);
      EXPECT_EQ(ui.ProgressPosition(), 1000 + c.progress);
      EXPECT_EQ(ui.pump_calls, c.pumps);

      const std::string buffer(reinterpret_cast<const char*>(ChunkBuffer), kChunkSize);
      const auto r = static_cast<std::size_t>(c.count % 65536);
      const std::size_t full = static_cast<std::size_t>(c.count / 65536);
      if (c.count == 0) {
        EXPECT_EQ(buffer, std::string(kChunkSize, '\xA5'));
      } else if (r == 0) {
        EXPECT_EQ(buffer, range.substr(range.size() - kChunkSize));
      } else {
        EXPECT_EQ(buffer.substr(0, r), range.substr(range.size() - r));
        // The rest keeps what the last full chunk left there.
        std::string rest = full > 0 ? range.substr((full - 1) * kChunkSize + r, kChunkSize - r)
                                    : std::string(kChunkSize - r, '\xA5');
        EXPECT_EQ(buffer.substr(r), rest);
      }
    }
  }
}

TEST(StreamCrc, ConsecutiveCallsGiveEachRangesCrc) {
  TempDir dir;
  const std::string data = RandomBytes(200000, 2);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  File f = File::OpenRead(path);
  EXPECT_EQ(StreamCrc32(ui, f, 70000), BitCrc32(data.substr(0, 70000)));
  EXPECT_EQ(StreamCrc32(ui, f, 65536), BitCrc32(data.substr(70000, 65536)));
  EXPECT_EQ(StreamCrc16(ui, f, 64464), BitCrc16(data.substr(135536)));
}

TEST(StreamCrc, AbortFlagSetOnEntryStillReadsTheFirstChunkAndTheRest) {
  TempDir dir;
  const std::string data = RandomBytes(3 * 65536 + 10, 3);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ui.SetAbortFlag(1);
  File f = File::OpenRead(path);
  const std::uint32_t crc = StreamCrc32(ui, f, static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(crc, BitCrc32(data.substr(0, 65536 + 10)));
  EXPECT_EQ(f.Position(), 65546);
  EXPECT_EQ(ui.ProgressPosition(), 655);
  EXPECT_EQ(ui.pump_calls, 1);
  EXPECT_EQ(ui.AbortFlag(), 1);  // never cleared by the checksum
}

TEST(StreamCrc, AbortAfterTheFirstOfThreeChunks) {
  TempDir dir;
  const std::string data = RandomBytes(3 * 65536 + 10, 4);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ui.abort_at_pump = 1;  // the click arrives while the first chunk is pending
  File f = File::OpenRead(path);
  const std::uint16_t crc = StreamCrc16(ui, f, static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(crc, BitCrc16(data.substr(0, 65546)));
  EXPECT_EQ(f.Position(), 65546);
  EXPECT_EQ(ui.ProgressPosition(), 655);
  EXPECT_EQ(ui.pump_calls, 1);
}

TEST(StreamCrc, RangePastTheEndRaises) {
  TempDir dir;
  struct Case {
    std::size_t size;
    std::int64_t count;
  };
  // Short in the partial read, and short in a full chunk.
  const Case cases[] = {{100, 101}, {65536 + 5, 2 * 65536}};
  for (const Case& c : cases) {
    const std::string path = dir.Write("short", RandomBytes(c.size, 5));
    FakeServices ui;
    File f = File::OpenRead(path);
    try {
      StreamCrc32(ui, f, c.count);
      ADD_FAILURE() << "no error for count " << c.count;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "ファイルの末尾以降を読み込みました");
    }
  }
}

// Long ranges are read ahead in batches of several chunks; what the caller
// sees must stay that of one read per chunk, also across batch boundaries
// and when the abort comes in the middle of a batch.
TEST(StreamCrc, LongRangesKeepTheChunkContract) {
  struct Case {
    std::int64_t count;
    int abort_at_pump;  // 0: no abort
    std::int64_t chunks_done;
  };
  constexpr std::int64_t kChunk = 65536;
  const Case cases[] = {
      {16 * kChunk, 0, 16},    {17 * kChunk + 300, 0, 17}, {40 * kChunk + 1, 0, 40},
      {40 * kChunk + 9, 3, 3}, {40 * kChunk + 9, 16, 16},  {40 * kChunk + 9, 18, 18},
      {40 * kChunk, 40, 40},
  };
  TempDir dir;
  const std::string data = RandomBytes(40 * kChunk + 1000, 6);
  const std::string path = dir.Write("data", data);
  for (const Case& c : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(testing::Message() << "count " << c.count << " abort at " << c.abort_at_pump
                                      << (wide ? " crc32" : " crc16"));
      FakeServices ui;
      ui.abort_at_pump = c.abort_at_pump;
      File f = File::OpenRead(path);
      f.Seek(3);
      const auto r = static_cast<std::size_t>(c.count % kChunk);
      const auto folded = static_cast<std::size_t>(c.chunks_done * kChunk) + r;
      const std::string range = data.substr(3, folded);
      if (wide)
        EXPECT_EQ(StreamCrc32(ui, f, c.count), BitCrc32(range));
      else
        EXPECT_EQ(StreamCrc16(ui, f, c.count), BitCrc16(range));
      EXPECT_EQ(f.Position(), 3 + static_cast<std::int64_t>(folded));
      EXPECT_EQ(ui.pump_calls, c.chunks_done);
      EXPECT_EQ(ui.ProgressPosition(), 655 * c.chunks_done + static_cast<std::int64_t>(r / 100));
      // One progress step per chunk, as with one read per chunk.
      EXPECT_EQ(ui.positions.size(), static_cast<std::size_t>(c.chunks_done) + (r >= 100));
      // The rest first, then what is left of the last full chunk.
      const std::string buffer(reinterpret_cast<const char*>(ChunkBuffer), kChunkSize);
      const std::string last_chunk =
          data.substr(3 + static_cast<std::size_t>((c.chunks_done - 1) * kChunk), kChunkSize);
      EXPECT_EQ(buffer.substr(0, r), range.substr(range.size() - r));
      EXPECT_EQ(buffer.substr(r), last_chunk.substr(r));
    }
  }
}

// Block by block under a read-ahead: each call still gives its block's CRC
// and leaves the block in ChunkBuffer, a call on another stream in between
// is served apart, and the stream stands after the last block once the
// read-ahead ends.
TEST(StreamCrc, ReadAheadServesConsecutiveCalls) {
  constexpr std::int64_t kChunk = 65536;
  TempDir dir;
  const std::string data = RandomBytes(20 * kChunk + 777, 7);
  const std::string other_data = RandomBytes(3 * kChunk + 5, 8);
  const std::string path = dir.Write("data", data);
  const std::string other_path = dir.Write("other", other_data);
  FakeServices ui;
  File f = File::OpenRead(path);
  File other = File::OpenRead(other_path);
  // Block sizes as the repair scheme asks for them, and some that are not.
  const std::int64_t counts[] = {kChunk, kChunk, 100, kChunk, 3 * kChunk + 50, 0, kChunk};
  std::int64_t at = 0;
  {
    StreamReadAhead ahead(f);
    for (std::size_t i = 0; i < std::size(counts); ++i) {
      const std::int64_t n = counts[i];
      SCOPED_TRACE(testing::Message() << "call " << i);
      const std::string block = data.substr(static_cast<std::size_t>(at), n);
      EXPECT_EQ(StreamCrc32(ui, f, n), BitCrc32(block));
      if (n > 0 && n <= kChunk) {
        EXPECT_EQ(std::memcmp(ChunkBuffer, block.data(), static_cast<std::size_t>(n)), 0);
      }
      at += n;
      if (i == 2) {
        EXPECT_EQ(StreamCrc16(ui, other, 3 * kChunk + 5), BitCrc16(other_data));
        EXPECT_EQ(other.Position(), 3 * kChunk + 5);
      }
    }
    EXPECT_EQ(ui.pump_calls, 7 + 3);
  }
  EXPECT_EQ(f.Position(), at);
  // And without the read-ahead the stream goes on from there.
  EXPECT_EQ(StreamCrc32(ui, f, kChunk),
            BitCrc32(data.substr(static_cast<std::size_t>(at), kChunk)));
}

TEST(StreamCrc, ReadAheadKeepsTheAbortAndEndOfFileRules) {
  constexpr std::int64_t kChunk = 65536;
  TempDir dir;
  const std::string data = RandomBytes(12 * kChunk + 10, 9);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ui.abort_at_pump = 2;
  File f = File::OpenRead(path);
  {
    StreamReadAhead ahead(f);
    EXPECT_EQ(StreamCrc32(ui, f, 10 * kChunk + 10), BitCrc32(data.substr(0, 2 * kChunk + 10)));
    EXPECT_EQ(ui.ProgressPosition(), 2 * 655);
    // Two chunks and 10 bytes further on, the file holds 10 chunks more.
    ui.SetAbortFlag(0);
    ui.abort_at_pump = 0;
    EXPECT_THROW(StreamCrc32(ui, f, 10 * kChunk + 1), Error);
  }
  File g = File::OpenRead(path);
  {
    StreamReadAhead ahead(g);
    EXPECT_EQ(StreamCrc16(ui, g, 5), BitCrc16(data.substr(0, 5)));
    g.Close();  // closed before the read-ahead ends: nothing to put back
  }
}

}  // namespace
}  // namespace zk
