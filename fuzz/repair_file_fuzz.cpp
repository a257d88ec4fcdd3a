// Arbitrary bytes as a repair file (.zkr) received from the other party,
// read as step 3 reads it: the head, the length against the last record,
// every record head, the records' layout. Whatever the bytes, nothing may
// crash or read past them, and the only error raised is the one for a head
// field beyond the end. Records that pass the layout check must lie inside
// the file, in block order, inside the largest file the form describes.
// Where the patched file is small, the CRC computed before writing must
// equal the CRC of the file that the records really make, for a damaged
// file of size S and, when the records grow it, for one that an
// interrupted run left between S and that size; so must the check after
// writing, which reads back only the records' blocks.
// The self-CRC is not required, so that mutated inputs get this far.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "checksum/crc_kernels.h"
#include "fuzz/require.h"
#include "repair/formats.h"
#include "repair/patched_crc.h"
#include "repair/repair_file.h"
#include "system/error.h"

using zk::fuzz::Require;
using namespace zk::format;
using namespace zk::repair;

namespace {

// The differential check stays quick: patched files up to a little more
// than one batch of the pass, so that a file crosses a batch boundary.
constexpr std::uint64_t kMaxPatched = 640 * 1024;

// The damaged file's bytes before patching: any fixed pattern will do.
const std::vector<std::uint8_t>& Pattern() {
  static const std::vector<std::uint8_t> pattern = [] {
    std::vector<std::uint8_t> bytes(kMaxPatched);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
  }();
  return pattern;
}

std::uint32_t Crc(zk::CrcWidth width, const std::vector<std::uint8_t>& bytes) {
  if (width == zk::CrcWidth::Crc32)
    return zk::crc::Crc32Update(0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
  return zk::crc::Crc16Update(0xFFFF, bytes.data(), bytes.size());
}

void CheckPatchedCrc(std::span<const std::uint8_t> file, const RepairHead& head,
                     const std::vector<RecordHead>& heads, std::uint64_t current,
                     std::uint64_t patched_size) {
  const std::span<const std::uint8_t> before(Pattern().data(), current);
  // The file the writes make: the records written over it at their offsets.
  std::vector<std::uint8_t> after(before.begin(), before.end());
  after.resize(std::max<std::uint64_t>(current, patched_size), 0);
  for (std::size_t r = 0; r < heads.size(); ++r)
    std::memcpy(after.data() + heads[r].offset, file.data() + RecordPosition(r) + kRecordDataOffset,
                heads[r].length);
  Require(after.size() == patched_size);

  const PatchSource source{
      [&](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        Require(offset + n <= before.size());
        std::memcpy(out, before.data() + offset, n);
      },
      [&](std::size_t r, std::uint32_t within, std::uint8_t* out, std::size_t n) {
        Require(r < heads.size() && within + n <= heads[r].length);
        std::memcpy(out, file.data() + RecordPosition(r) + kRecordDataOffset + within, n);
      }};
  zk::test::FakeServices ui;
  const PatchedFile patched = PatchedCrc(ui, head.width, heads, current, patched_size, source);
  const std::uint32_t expected = Crc(head.width, after);
  Require(patched.crc == expected);
  // Read by three threads, the pass gives the same pieces and shows the same.
  zk::test::FakeServices shared;
  const PatchedFile parallel =
      PatchedCrc(shared, head.width, heads, current, patched_size, source, 3);
  Require(parallel.crc == expected && parallel.pieces.size() == patched.pieces.size());
  for (std::size_t i = 0; i < patched.pieces.size(); ++i)
    Require(parallel.pieces[i].offset == patched.pieces[i].offset &&
            parallel.pieces[i].length == patched.pieces[i].length &&
            parallel.pieces[i].crc == patched.pieces[i].crc &&
            parallel.pieces[i].written == patched.pieces[i].written);
  Require(shared.positions == ui.positions && shared.stop_looks == ui.stop_looks);
  const std::uint32_t written = WrittenCrc(
      ui, head.width, patched.pieces, [&](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        Require(offset + n <= after.size());
        std::memcpy(out, after.data() + offset, n);
      });
  Require(written == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  std::optional<RepairHead> head;
  try {
    head = DecodeRepairHead(file.first(std::min<std::size_t>(size, kRepairHeaderSize)));
  } catch (const zk::Error&) {
    Require(size < kRepairHeaderSize);
    return 0;
  }
  if (!head) return 0;

  const std::uint64_t last_position = RecordPosition(head->last);
  if (last_position + kRecordHeadSize > size) return 0;
  const RecordHead last =
      DecodeRecordHead(file.subspan(last_position, kRecordHeadSize), head->wide);
  const std::uint64_t data_end = DataEnd(head->last, last.length);
  if (SealOf(size, data_end) == Seal::Broken) return 0;
  Require(data_end <= size);

  std::vector<RecordHead> heads;
  for (std::uint64_t r = 0; r <= head->last; ++r)
    heads.push_back(DecodeRecordHead(file.subspan(RecordPosition(r), kRecordHeadSize), head->wide));
  const std::optional<std::uint64_t> patched = PatchedSize(heads, head->size, head->wide);
  if (!patched) return 0;

  // What the layout check promises.
  Require(*patched >= head->size && *patched <= MaxDataSize(head->wide));
  for (std::size_t r = 0; r < heads.size(); ++r) {
    Require(heads[r].length >= 1 && heads[r].length <= kBlockSize);
    Require(heads[r].offset % kBlockSize == 0);
    Require(r == 0 || heads[r].offset > heads[r - 1].offset);
    Require(RecordPosition(r) + kRecordDataOffset + heads[r].length <= data_end);
    Require(heads[r].offset + heads[r].length <= *patched);
  }
  Require(SizeFits(head->size, head->size, *patched));

  if (*patched > kMaxPatched) return 0;
  CheckPatchedCrc(file, *head, heads, head->size, *patched);
  if (*patched > head->size) {
    const std::uint64_t between = head->size + (*patched - head->size) / 2;
    Require(SizeFits(between, head->size, *patched));
    CheckPatchedCrc(file, *head, heads, between, *patched);
  }
  return 0;
}
