#include "system/message_catalog.h"

#include <cstring>

namespace zk {

namespace {

// The .mo header: the magic number, the format's revision, the number of
// texts, and the offsets of the two tables of (length, offset) pairs.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kCountOffset = 8;
constexpr std::size_t kOriginalsOffset = 12;
constexpr std::size_t kTranslationsOffset = 16;
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kEntrySize = 8;

std::uint32_t Swapped(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xff00) | ((value << 8) & 0xff0000) | (value << 24);
}

}  // namespace

MessageCatalog::MessageCatalog(std::span<const unsigned char> image) : image_(image) {
  if (image_.size() < kHeaderSize) return;
  const std::uint32_t magic = Word(0);
  if (magic != kMagic) {
    if (magic != kSwappedMagic) return;
    swapped_ = true;
  }
  const std::uint32_t count = Word(kCountOffset);
  const std::uint32_t originals = Word(kOriginalsOffset);
  const std::uint32_t translations = Word(kTranslationsOffset);
  // Both tables must lie inside the image; the texts are checked as they
  // are read.
  const std::uint64_t table_size = std::uint64_t{count} * kEntrySize;
  if (originals + table_size > image_.size() || translations + table_size > image_.size()) return;
  count_ = count;
  originals_ = originals;
  translations_ = translations;
}

std::uint32_t MessageCatalog::Word(std::size_t offset) const {
  std::uint32_t value;
  std::memcpy(&value, image_.data() + offset, sizeof value);
  return swapped_ ? Swapped(value) : value;
}

std::optional<std::string_view> MessageCatalog::Entry(std::uint32_t table,
                                                      std::uint32_t index) const {
  const std::size_t at = table + std::size_t{index} * kEntrySize;
  const std::uint64_t length = Word(at);
  const std::uint64_t offset = Word(at + 4);
  if (offset + length >= image_.size()) return std::nullopt;  // and its zero byte
  return std::string_view(reinterpret_cast<const char*>(image_.data() + offset), length);
}

std::optional<std::string_view> MessageCatalog::Find(std::string_view source) const {
  // The empty text's entry holds the catalog's header, no translation.
  if (source.empty()) return std::nullopt;
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const std::optional<std::string_view> original = Entry(originals_, middle);
    if (!original) return std::nullopt;
    const int order = source.compare(*original);
    if (order == 0) {
      const std::optional<std::string_view> translation = Entry(translations_, middle);
      // msgfmt leaves untranslated texts out; an empty one still means none.
      if (!translation || translation->empty()) return std::nullopt;
      return translation;
    }
    if (order < 0)
      high = middle;
    else
      low = middle + 1;
  }
  return std::nullopt;
}

}  // namespace zk
