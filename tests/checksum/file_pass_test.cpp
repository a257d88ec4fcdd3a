#include "checksum/file_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "checksum/crc_digest.h"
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
constexpr std::size_t kMiB = 1 << 20;
const DigestKind& kCrc32 = CrcDigest(CrcWidth::Crc32);

// Several threads wherever the file lies: the files of a test are in memory
// anyway, and the answer must not depend on the test machine's disk.
constexpr Reading kMany{4, DiskKind::DoesNotSeek};

// The sizes around the edges that matter: nothing, less than a unit of the
// bar, one chunk, the smallest range that is shared out, and larger ones
// that end inside a batch and inside a chunk.
constexpr std::size_t kSizes[] = {0, 99, kChunk, kMiB, kMiB + 1, 3 * kMiB + 12345};

// A whole-file pass shows, on the calling thread, what StreamCrc over the
// same file shows: the same bar positions and looks, the same result, also
// when the abort button is pressed at any of several looks (across batch
// edges), in both widths.
TEST(FileSum, ShowsWhatStreamCrcShows) {
  TempDir dir;
  const std::string data = RandomBytes(3 * kMiB + 12345, 1);
  for (std::size_t size : kSizes) {
    const std::string path = dir.Write("f" + std::to_string(size), data.substr(0, size));
    for (int abort_at : {0, 1, 9, 17, 40}) {
      for (CrcWidth width : {CrcWidth::Crc32, CrcWidth::Crc16}) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", abort at " << abort_at << ", "
                                        << static_cast<int>(width));
        FakeServices one;
        FakeServices many;
        one.abort_at_look = many.abort_at_look = abort_at;
        File a = File::OpenRead(path);
        File b = File::OpenRead(path);
        const auto count = static_cast<std::int64_t>(size);
        const std::uint32_t expected = StreamCrc(one, a, count, width);
        const std::uint32_t crc = CrcOf(FileSum(many, b, count, CrcDigest(width), kMany));
        if (one.AbortFlag() == 0) {
          EXPECT_EQ(crc, expected);
        }
        test::ExpectSameShow(one, many);
      }
    }
  }
}

// Block by block, the blocks and the bytes of those kept are those
// ChecksumReader hands out, with the same show, also when the caller stops
// after an abort and takes a last short block from there, as the info file
// does.
TEST(BlockSums, HandsOutWhatChecksumReaderHandsOut) {
  TempDir dir;
  const std::string data = RandomBytes(3 * kMiB + 12345, 2);
  for (std::size_t size : kSizes) {
    const std::string path = dir.Write("f" + std::to_string(size), data.substr(0, size));
    for (int abort_at : {0, 2, 20}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", abort at " << abort_at);
      FakeServices one;
      FakeServices many;
      one.abort_at_look = many.abort_at_look = abort_at;
      ChecksumReader reader(File::OpenRead(path));
      // Every third block kept, as the comparison keeps the blocks that
      // differ.
      BlockSums blocks(File::OpenRead(path), size, CrcWidth::Crc32, kMany,
                       [](std::uint64_t index, std::uint32_t) { return index % 3 == 1; });
      for (std::size_t at = 0; at + kChunk <= size; at += kChunk) {
        const ChecksumReader::Block expected = reader.NextBlock(one, kChunk, kCrc32);
        const BlockSums::Block block = blocks.Next(many, kChunk);
        EXPECT_EQ(block.crc, CrcOf(expected.value)) << at;
        if (at / kChunk % 3 == 1) {
          EXPECT_TRUE(std::equal(block.bytes.begin(), block.bytes.end(), expected.bytes.begin(),
                                 expected.bytes.end()))
              << at;
        }
        if (one.AbortFlag()) break;
      }
      const std::size_t rest = size % kChunk;
      const std::uint32_t last_expected = CrcOf(reader.NextBlock(one, rest, kCrc32).value);
      const std::uint32_t last = blocks.Next(many, rest).crc;
      if (one.AbortFlag() == 0) {
        EXPECT_EQ(last, last_expected);
      }
      reader.Close();
      blocks.Close();
      test::ExpectSameShow(one, many);
    }
  }
}

// A read that fails on any of the threads fails the pass with the disk's
// error: each read of a shared pass failed in turn through the file seam.
TEST(FileSum, AReadThatFailsOnAnyThreadFailsThePass) {
  TempDir dir;
  const std::string path = dir.Write("f", RandomBytes(3 * kMiB + 12345, 3));
  const auto count = static_cast<std::int64_t>(3 * kMiB + 12345);
  FileFaults counted;
  {
    FakeServices ui;
    File file = File::OpenRead(path, &counted);
    FileSum(ui, file, count, kCrc32, kMany);
  }
  const std::uint64_t reads = counted.Calls(FileOp::Read);
  ASSERT_GT(reads, 1u);
  for (std::uint64_t n = 1; n <= reads; ++n) {
    FileFaults faults;
    faults.Arm(FileOp::Read, n, FileFault::BadSector);
    FakeServices ui;
    File file = File::OpenRead(path, &faults);
    try {
      FileSum(ui, file, count, kCrc32, kMany);
      ADD_FAILURE() << "read " << n << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), FileFaultText(FileFault::BadSector)) << "read " << n;
    }
  }
}

// Who reads with how many threads: the run's count (a core's worth when
// unset, never more than the limit), and never several on a disk that
// seeks or for a range too small to share.
TEST(Reading, ThreadsAndDisks) {
  EXPECT_EQ(ReadingThreads({1}), 1u);
  EXPECT_EQ(ReadingThreads({3}), 3u);
  EXPECT_EQ(ReadingThreads({1000}), kMaxReadingThreads);
  EXPECT_GE(ReadingThreads({}), 1u);
  EXPECT_LE(ReadingThreads({}), kMaxReadingThreads);

  TempDir dir;
  const File large = File::OpenRead(dir.Write("large", std::string(kMiB, 'x')));
  struct Case {
    Reading reading;
    std::int64_t length;
    bool parallel;
  };
  const Case cases[] = {
      {{4, DiskKind::DoesNotSeek}, kMiB, true},
      {{4, DiskKind::DoesNotSeek}, kMiB - 1, false},  // too small to share
      {{1, DiskKind::DoesNotSeek}, kMiB, false},      // one thread
      {{4, DiskKind::Seeks}, kMiB, false},            // a disk that seeks
  };
  for (const Case& c : cases)
    EXPECT_EQ(PassesInParallel(c.reading, large, c.length), c.parallel)
        << c.reading.threads << " " << static_cast<int>(c.reading.disk) << " " << c.length;
}

}  // namespace
}  // namespace zk
