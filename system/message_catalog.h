#pragma once

// A compiled message catalog: the GNU .mo image that msgfmt makes of a .po
// file, read in place. Its table of original texts is sorted by byte value,
// so a text is found by bisection; nothing is copied or allocated.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zk {

class MessageCatalog {
 public:
  // An image that is not a well-formed catalog (a foreign magic number, a
  // table or a text beyond its end) finds nothing.
  explicit MessageCatalog(std::span<const unsigned char> image);

  // The translation of `source`; nothing when the catalog lacks it.
  std::optional<std::string_view> Find(std::string_view source) const;

 private:
  // The text that the table entry at `table` + 8 * `index` describes (its
  // length, then its offset), or nothing when it lies beyond the image.
  std::optional<std::string_view> Entry(std::uint32_t table, std::uint32_t index) const;
  std::uint32_t Word(std::size_t offset) const;

  std::span<const unsigned char> image_;
  bool swapped_ = false;  // written on a machine of the other byte order
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

// The catalogs of po/, compiled at build time and built into the library:
// en.po (English for the Japanese texts) and ja.po (Japanese for the
// English texts).
std::span<const unsigned char> EnglishCatalogImage();
std::span<const unsigned char> JapaneseCatalogImage();

}  // namespace zk
