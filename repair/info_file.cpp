#include "repair/info_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "checksum/crc_digest.h"
#include "checksum/stream_sum.h"
#include "core/messages.h"
#include "repair/formats.h"
#include "repair/le_fields.h"
#include "system/translate.h"

namespace zk::repair {

using namespace zk::format;

// --- writer ---

namespace {

constexpr std::size_t kEntriesPerWrite = 65536;

}  // namespace

InfoFileWriter::InfoFileWriter(File& out, std::uint64_t size, const std::string& recorded)
    : out_(out), size_(size) {
  // Magic, S, L and the name; every gap zero.
  std::uint8_t header[kInfoHeaderSize] = {};
  const bool wide = size > kMaxData32;
  std::memcpy(header + kMagicOffset, wide ? kZkc64Magic : kZkc32Magic, kMagicSize);
  PutU32(header + kSizeOffset, static_cast<std::uint32_t>(size));
  if (wide) PutU32(header + kSizeHighOffset, static_cast<std::uint32_t>(size >> 32));
  header[kNameLengthOffset] = static_cast<std::uint8_t>(recorded.size());
  std::memcpy(header + kInfoNameOffset, recorded.data(), recorded.size());
  out_.Write(header, sizeof header);
  entries_.reserve(4 * kEntriesPerWrite);
}

void InfoFileWriter::AddEntry(std::uint32_t crc) {
  entries_.resize(entries_.size() + 4);
  PutU32(entries_.data() + entries_.size() - 4, crc);
  if (entries_.size() == 4 * kEntriesPerWrite) FlushEntries();
}

void InfoFileWriter::FlushEntries() {
  out_.Write(entries_.data(), entries_.size());
  entries_.clear();
}

bool InfoFileWriter::Seal(Services& ui) {
  out_.Seek(0);
  const std::uint32_t crc =
      StreamCrc32(ui, out_, static_cast<std::int64_t>(Zkc32LengthWithoutSelfCrc(size_)));
  if (ui.AbortFlag()) return false;
  std::uint8_t bytes[kSelfCrcSize];
  PutU32(bytes, crc);
  out_.Write(bytes, sizeof bytes);
  return true;
}

// --- reader ---

namespace {

constexpr const char* kIncompleteText = TrLater("情報ファイルが不完全です");
constexpr const char* kDamagedText = TrLater("情報ファイルが破損しています");

enum class InfoForm { Unknown, Zkc32, Zkc64, Zkc };

InfoForm FormOf(std::span<const std::uint8_t> bytes) {
  const std::string magic = UpToZero(BytesAt(bytes, kMagicOffset, kMagicSize));
  if (magic == kZkc32Magic) return InfoForm::Zkc32;
  if (magic == kZkc64Magic) return InfoForm::Zkc64;
  if (magic == kZkcMagic) return InfoForm::Zkc;
  return InfoForm::Unknown;
}

std::uint64_t RecordedSizeOf(std::span<const std::uint8_t> bytes, InfoForm form) {
  std::uint64_t size = GetU32(BytesAt(bytes, kSizeOffset, 4).data());
  if (form == InfoForm::Zkc64)
    size |= std::uint64_t{GetU32(BytesAt(bytes, kSizeHighOffset, 4).data())} << 32;
  return size;
}

bool LengthFits(InfoForm form, std::uint64_t size, std::uint64_t length) {
  if (form == InfoForm::Zkc) return length == ZkcLength(size);
  return length == Zkc32Length(size) || length == Zkc32LengthWithoutSelfCrc(size);
}

}  // namespace

InfoFileBytes ReadInfoFileBytes(File& file) {
  InfoFileBytes read;
  read.length = static_cast<std::uint64_t>(file.Size());
  read.bytes.resize(std::min<std::uint64_t>(read.length, kInfoHeaderSize));
  file.Read(read.bytes.data(), read.bytes.size());
  read.bytes.resize(InfoBytesNeeded(read.bytes, read.length));
  if (read.bytes.size() > kInfoHeaderSize)
    file.Read(read.bytes.data() + kInfoHeaderSize, read.bytes.size() - kInfoHeaderSize);
  return read;
}

std::size_t InfoBytesNeeded(std::span<const std::uint8_t> head, std::uint64_t length) {
  const std::size_t head_size =
      static_cast<std::size_t>(std::min<std::uint64_t>(length, kInfoHeaderSize));
  if (head.size() < kInfoHeaderSize) return head_size;
  const InfoForm form = FormOf(head);
  if (form == InfoForm::Unknown) return head_size;
  const std::uint64_t size = RecordedSizeOf(head, form);
  // S beyond what any form describes would ask for more memory than the
  // address space holds; its file is refused on its length anyway.
  if (size > kMaxData64 || !LengthFits(form, size, length)) return head_size;
  return static_cast<std::size_t>(length);
}

InfoFileRead ReadInfoFile(Services& ui, std::span<const std::uint8_t> bytes, std::uint64_t length) {
  const auto refused = [&](const char* text) {
    ui.Log(Tr(text));
    return InfoFileRead{std::nullopt, Outcome::Refused};
  };
  const InfoForm form = FormOf(bytes);
  if (form == InfoForm::Unknown) return refused(TrLater("情報ファイルではありません"));
  InfoFile info;
  info.width = form == InfoForm::Zkc ? CrcWidth::Crc16 : CrcWidth::Crc32;
  info.wide = form == InfoForm::Zkc64;
  info.size = RecordedSizeOf(bytes, form);
  const std::uint8_t name_length = BytesAt(bytes, kNameLengthOffset, 1)[0];
  const std::span<const std::uint8_t> name = BytesAt(bytes, kInfoNameOffset, name_length);
  info.recorded.assign(name.begin(), name.end());

  // Past the length test the whole file is in `bytes` (InfoBytesNeeded).
  if (info.size > kMaxData64 || !LengthFits(form, info.size, length))
    return refused(kIncompleteText);
  if (info.width == CrcWidth::Crc16) {
    const auto count = static_cast<std::size_t>(ZkcEntryCount(info.size));
    const std::uint8_t* entries = BytesAt(bytes, kInfoEntriesOffset, 2 * count).data();
    info.block_crcs.resize(count);
    for (std::size_t i = 0; i < count; ++i) info.block_crcs[i] = GetU16(entries + 2 * i);
    return {std::move(info), Outcome::Done};
  }

  const auto count = static_cast<std::size_t>(Zkc32EntryCount(info.size));
  const bool sealed = length == Zkc32Length(info.size);
  const std::uint8_t* entries = BytesAt(bytes, kInfoEntriesOffset, 4 * count).data();
  info.block_crcs.resize(count);
  for (std::size_t i = 0; i < count; ++i) info.block_crcs[i] = GetU32(entries + 4 * i);
  if (!sealed) return {std::move(info), Outcome::Done};

  const std::uint64_t sealed_length = Zkc32LengthWithoutSelfCrc(info.size);
  const std::uint32_t stored_crc = GetU32(BytesAt(bytes, sealed_length, kSelfCrcSize).data());
  ui.SetProgressMax(static_cast<std::int64_t>(sealed_length / 100));
  ui.SetProgressPosition(0);
  const std::uint32_t crc =
      CrcOf(BytesSum(ui, BytesAt(bytes, 0, sealed_length), CrcDigest(CrcWidth::Crc32)));
  // A pass cut short by the abort button proves nothing about the file.
  if (ui.AbortFlag()) {
    ui.Log(Tr(kCancelledText));
    return {std::nullopt, Outcome::Aborted};
  }
  if (crc != stored_crc) {
    ui.Log(Tr(kDamagedText));
    ui.MessageDlg(Tr(kDamagedText), MsgKind::Warning, MsgButtons::Ok);
    return {std::nullopt, Outcome::Refused};
  }
  return {std::move(info), Outcome::Done};
}

}  // namespace zk::repair
