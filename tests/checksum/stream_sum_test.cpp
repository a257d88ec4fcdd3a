#include "checksum/stream_sum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "checksum/crc_digest.h"
#include "checksum/crc_tables.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/error.h"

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

// A reader's calls, in the CRC of either width.
std::uint32_t ReaderCrc(ChecksumReader& reader, Services& ui, bool wide, std::int64_t count) {
  return CrcOf(reader.Sum(ui, count, CrcDigest(wide ? CrcWidth::Crc32 : CrcWidth::Crc16)));
}

struct CrcBlock {
  std::uint32_t crc;
  std::span<const std::uint8_t> bytes;
};
CrcBlock ReaderBlock(ChecksumReader& reader, Services& ui, std::size_t count, bool wide) {
  const ChecksumReader::Block block =
      reader.NextBlock(ui, count, CrcDigest(wide ? CrcWidth::Crc32 : CrcWidth::Crc16));
  return {CrcOf(block.value), block.bytes};
}

// The two ways to checksum a range: a one-shot call on the stream, or a call
// through a ChecksumReader that owns it. Both keep one contract.
enum class Via { Stream, Reader };
const char* ViaName(Via via) { return via == Via::Stream ? " one-shot" : " reader"; }

struct Call {
  std::uint32_t crc;
  std::int64_t position;  // where the caller stands afterwards
};

// One call over `count` bytes of the file at `path` from `start` on.
Call CrcFrom(Services& ui, const std::string& path, std::int64_t start, std::int64_t count, Via via,
             bool wide) {
  File f = File::OpenRead(path);
  f.Seek(start);
  if (via == Via::Stream) {
    const std::uint32_t crc = wide ? StreamCrc32(ui, f, count) : StreamCrc16(ui, f, count);
    return {crc, f.Position()};
  }
  ChecksumReader reader(std::move(f));
  const std::uint32_t crc = ReaderCrc(reader, ui, wide, count);
  return {crc, reader.Position()};
}

std::uint32_t BitCrc(const std::string& data, bool wide) {
  return wide ? BitCrc32(data) : BitCrc16(data);
}

TEST(CrcTables, KnownEntries) {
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
    for (Via via : {Via::Stream, Via::Reader}) {
      SCOPED_TRACE(c.data + ViaName(via));
      std::string path = dir.Write("f", c.data);
      FakeServices ui;
      const auto size = static_cast<std::int64_t>(c.data.size());
      EXPECT_EQ(CrcFrom(ui, path, 0, size, via, true).crc, c.crc32);
      EXPECT_EQ(CrcFrom(ui, path, 0, size, via, false).crc, c.crc16);
      EXPECT_EQ(ui.stop_looks, 0);
    }
  }
}

// The contract at and around the chunk edges: result, stream position,
// progress and look calls.
TEST(StreamCrc, ChunkEdges) {
  struct Case {
    std::int64_t count;
    int looks;
    std::int64_t progress;
  };
  const Case cases[] = {
      {0, 0, 0}, {99, 0, 0}, {65535, 0, 655}, {65536, 1, 655}, {131222, 2, 1311},
  };
  TempDir dir;
  const std::string data = RandomBytes(131222 + 7, 1);
  const std::string path = dir.Write("data", data);
  for (const Case& c : cases) {
    for (auto [via, wide] : {std::pair{Via::Stream, true}, std::pair{Via::Stream, false},
                             std::pair{Via::Reader, true}, std::pair{Via::Reader, false}}) {
      SCOPED_TRACE(testing::Message()
                   << "count " << c.count << (wide ? " crc32" : " crc16") << ViaName(via));
      FakeServices ui;
      ui.SetProgressPosition(1000);
      const std::string range = data.substr(7, static_cast<std::size_t>(c.count));
      const Call call = CrcFrom(ui, path, 7, c.count, via, wide);
      EXPECT_EQ(call.crc, BitCrc(range, wide));
      EXPECT_EQ(call.position, 7 + c.count);
      EXPECT_EQ(ui.ProgressPosition(), 1000 + c.progress);
      EXPECT_EQ(ui.stop_looks, c.looks);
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
  EXPECT_EQ(ui.stop_looks, 1);
  EXPECT_EQ(ui.AbortFlag(), 1);  // never cleared by the checksum
}

TEST(StreamCrc, AbortAfterTheFirstOfThreeChunks) {
  TempDir dir;
  const std::string data = RandomBytes(3 * 65536 + 10, 4);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ui.abort_at_look = 1;  // the click arrives while the first chunk is pending
  File f = File::OpenRead(path);
  const std::uint16_t crc = StreamCrc16(ui, f, static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(crc, BitCrc16(data.substr(0, 65546)));
  EXPECT_EQ(f.Position(), 65546);
  EXPECT_EQ(ui.ProgressPosition(), 655);
  EXPECT_EQ(ui.stop_looks, 1);
}

TEST(StreamCrc, RangePastTheEndRaises) {
  TempDir dir;
  struct Case {
    std::size_t size;
    std::int64_t count;
  };
  // Short in the partial read, and short in a full chunk.
  const Case cases[] = {{100, 101}, {65536 + 5, 2 * 65536}};
  const std::string sound = RandomBytes(3 * 65536 + 1, 10);
  const std::string sound_path = dir.Write("sound", sound);
  for (const Case& c : cases) {
    for (Via via : {Via::Stream, Via::Reader}) {
      SCOPED_TRACE(testing::Message() << "count " << c.count << ViaName(via));
      const std::string path = dir.Write("short", RandomBytes(c.size, 5));
      FakeServices ui;
      try {
        CrcFrom(ui, path, 0, c.count, via, true);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ファイルの末尾以降を読み込みました");
      }
      // Nothing of the failed call is left over for the next one.
      EXPECT_EQ(CrcFrom(ui, sound_path, 0, 3 * 65536 + 1, via, true).crc, BitCrc32(sound));
    }
  }
}

// Every call reads into a buffer of its own: calls on different files at
// the same time, on threads of their own, each get their own file's CRC.
TEST(StreamCrc, CallsOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 3;
  constexpr int kRounds = 4;
  TempDir dir;
  struct Work {
    std::string path;
    std::int64_t size;
    std::uint32_t crc32;
    std::uint16_t crc16;
    int wrong = 0;
  };
  std::vector<Work> work;
  for (int t = 0; t < kThreads; ++t) {
    const std::string data = RandomBytes(20 * 65536 + 333 * static_cast<std::size_t>(t), 20 + t);
    work.push_back({dir.Write("data" + std::to_string(t), data),
                    static_cast<std::int64_t>(data.size()), BitCrc32(data), BitCrc16(data)});
  }
  std::vector<std::thread> threads;
  for (Work& w : work) {
    threads.emplace_back([&w] {
      FakeServices ui;
      for (int round = 0; round < kRounds; ++round) {
        File f = File::OpenRead(w.path);
        w.wrong += StreamCrc32(ui, f, w.size) != w.crc32;
        f.Seek(0);
        w.wrong += StreamCrc16(ui, f, w.size) != w.crc16;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Work& w : work) EXPECT_EQ(w.wrong, 0) << w.path;
}

// Long ranges are read ahead in batches of several chunks; what the caller
// sees must stay that of one read per chunk, also across batch boundaries
// and when the abort comes in the middle of a batch.
TEST(StreamCrc, LongRangesKeepTheChunkContract) {
  struct Case {
    std::int64_t count;
    int abort_at_look;  // 0: no abort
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
    for (auto [via, wide] : {std::pair{Via::Stream, true}, std::pair{Via::Stream, false},
                             std::pair{Via::Reader, true}, std::pair{Via::Reader, false}}) {
      SCOPED_TRACE(testing::Message() << "count " << c.count << " abort at " << c.abort_at_look
                                      << (wide ? " crc32" : " crc16") << ViaName(via));
      FakeServices ui;
      ui.abort_at_look = c.abort_at_look;
      const auto r = static_cast<std::size_t>(c.count % kChunk);
      const auto folded = static_cast<std::size_t>(c.chunks_done * kChunk) + r;
      const std::string range = data.substr(3, folded);
      const Call call = CrcFrom(ui, path, 3, c.count, via, wide);
      EXPECT_EQ(call.crc, BitCrc(range, wide));
      EXPECT_EQ(call.position, 3 + static_cast<std::int64_t>(folded));
      EXPECT_EQ(ui.stop_looks, c.chunks_done);
      EXPECT_EQ(ui.ProgressPosition(), 655 * c.chunks_done + static_cast<std::int64_t>(r / 100));
      // One progress step per chunk, as with one read per chunk.
      EXPECT_EQ(ui.positions.size(), static_cast<std::size_t>(c.chunks_done) + (r >= 100));
    }
  }
}

// Block by block through a reader: each call still gives its block's CRC,
// while bytes read ahead wait for the next call; calls on other files in
// between, one-shot or through a reader of their own, are served apart; and
// the file comes back standing after the last block.
TEST(ChecksumReader, ServesConsecutiveCalls) {
  constexpr std::int64_t kChunk = 65536;
  TempDir dir;
  const std::string data = RandomBytes(20 * kChunk + 777, 7);
  const std::string other_data = RandomBytes(3 * kChunk + 5, 8);
  const std::string path = dir.Write("data", data);
  const std::string other_path = dir.Write("other", other_data);
  FakeServices ui;
  File other = File::OpenRead(other_path);
  ChecksumReader reader(File::OpenRead(path));
  ChecksumReader other_reader(File::OpenRead(other_path));
  EXPECT_EQ(reader.Size(), static_cast<std::int64_t>(data.size()));
  // Block sizes as the repair scheme asks for them, and some that are not.
  const std::int64_t counts[] = {kChunk, kChunk, 100, kChunk, 3 * kChunk + 50, 0, kChunk};
  std::int64_t at = 0;
  for (std::size_t i = 0; i < std::size(counts); ++i) {
    const std::int64_t n = counts[i];
    SCOPED_TRACE(testing::Message() << "call " << i);
    const std::string block = data.substr(static_cast<std::size_t>(at), n);
    if (i % 2 == 0)
      EXPECT_EQ(ReaderCrc(reader, ui, true, n), BitCrc32(block));
    else
      EXPECT_EQ(ReaderCrc(reader, ui, false, n), BitCrc16(block));
    at += n;
    EXPECT_EQ(reader.Position(), at);
    if (i == 2) {
      EXPECT_EQ(StreamCrc16(ui, other, 3 * kChunk + 5), BitCrc16(other_data));
      EXPECT_EQ(other.Position(), 3 * kChunk + 5);
    }
    if (i == 3) {
      EXPECT_EQ(ReaderCrc(other_reader, ui, true, 100), BitCrc32(other_data.substr(0, 100)));
    }
  }
  EXPECT_EQ(ui.stop_looks, 7 + 3);
  File f = reader.Release();
  EXPECT_EQ(f.Position(), at);
  // And without the reader the file goes on from there.
  EXPECT_EQ(StreamCrc32(ui, f, kChunk),
            BitCrc32(data.substr(static_cast<std::size_t>(at), kChunk)));
  std::string next(10, '\0');
  f.Read(next.data(), next.size());
  EXPECT_EQ(next, data.substr(static_cast<std::size_t>(at + kChunk), 10));
}

// Blocks handed out with their bytes: the CRC and the bytes of each, mixed
// with whole-range calls; a full block looks once and moves the bar by 655,
// a short one by its hundreds; a block past the end raises.
TEST(ChecksumReader, HandsOutBlocksWithTheirBytes) {
  constexpr std::size_t kChunk = 65536;
  TempDir dir;
  const std::string data = RandomBytes(9 * kChunk + 12345, 10);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ChecksumReader reader(File::OpenRead(path));
  const std::size_t counts[] = {kChunk, 7, kChunk, kChunk, 0, 99, 12345 - 7 - 99};
  std::size_t at = 0;
  for (std::size_t i = 0; i < std::size(counts); ++i) {
    SCOPED_TRACE(testing::Message() << "block " << i);
    const std::size_t n = counts[i];
    const std::string expected = data.substr(at, n);
    const CrcBlock block = ReaderBlock(reader, ui, n, i % 2 == 0);
    EXPECT_EQ(block.crc, i % 2 ? std::uint32_t{BitCrc16(expected)} : BitCrc32(expected));
    EXPECT_EQ(std::string(block.bytes.begin(), block.bytes.end()), expected);
    at += n;
    if (i == 3) {
      // A whole-range call in between goes on where the blocks stand.
      EXPECT_EQ(ReaderCrc(reader, ui, true, 6 * kChunk), BitCrc32(data.substr(at, 6 * kChunk)));
      at += 6 * kChunk;
    }
  }
  EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(ui.stop_looks, 3 + 6);
  EXPECT_EQ(ui.ProgressPosition(), 9 * 655 + 12239 / 100);
  EXPECT_THROW(ReaderBlock(reader, ui, 1, true), Error);
}

// An abort leaves the chunks it skipped, and the bytes read ahead, to the
// next call; a range past the end still raises.
TEST(ChecksumReader, KeepsTheAbortAndEndOfFileRulesAcrossCalls) {
  constexpr std::int64_t kChunk = 65536;
  TempDir dir;
  const std::string data = RandomBytes(12 * kChunk + 10, 9);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ui.abort_at_look = 2;
  ChecksumReader reader(File::OpenRead(path));
  EXPECT_EQ(ReaderCrc(reader, ui, true, 10 * kChunk + 10),
            BitCrc32(data.substr(0, 2 * kChunk + 10)));
  EXPECT_EQ(ui.ProgressPosition(), 2 * 655);
  EXPECT_EQ(reader.Position(), 2 * kChunk + 10);
  // Two chunks and 10 bytes further on, the file holds 10 chunks more.
  ui.SetAbortFlag(0);
  ui.abort_at_look = 0;
  EXPECT_EQ(ReaderCrc(reader, ui, false, 10 * kChunk), BitCrc16(data.substr(2 * kChunk + 10)));
  EXPECT_THROW(ReaderCrc(reader, ui, true, 1), Error);
  reader.Close();
}

// A call that runs past the end raises after summing the chunks before it;
// nothing of them is left in the next call's sum, which goes on with the
// bytes read ahead.
TEST(ChecksumReader, ACallThatRaisedLeavesNothingToTheNext) {
  constexpr std::int64_t kChunk = 65536;
  TempDir dir;
  const std::string data = RandomBytes(2 * kChunk + 10, 11);
  const std::string path = dir.Write("data", data);
  FakeServices ui;
  ChecksumReader reader(File::OpenRead(path));
  EXPECT_THROW(ReaderCrc(reader, ui, true, 3 * kChunk), Error);
  EXPECT_EQ(ReaderCrc(reader, ui, true, 10), BitCrc32(data.substr(2 * kChunk)));
}

}  // namespace
}  // namespace zk
