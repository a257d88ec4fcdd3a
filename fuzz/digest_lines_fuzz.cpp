// Arbitrary bytes as the lines of a list of published digests, each read
// in the GNU and the BSD form, and as a file's name. Whatever the bytes,
// reading must not fail; no line reads in both forms; a line read holds
// 8 to 128 hexadecimal digits, a BSD line exactly its algorithm's, and a
// name that is not empty; written back in its form (lower-case digits) it
// is one line that reads as the same entry. Any name, the whole input,
// written in either form reads back as itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checksum/algorithm.h"
#include "crclist/digest_lines.h"
#include "fuzz/require.h"

namespace {

using zk::fuzz::Require;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool IsOneLine(std::string_view line) { return line.find_first_of("\r\n") == line.npos; }

// The entry `read` from a line, written back and read again in the same
// form: the same entry, its digits in lower case.
void RequireWrittenBack(const zk::DigestLine& read) {
  Require(read.hex.size() >= 8 && read.hex.size() <= 128 && !read.name.empty());
  const std::optional<zk::DigestValue> value = zk::DigestValueOfHex(read.hex);
  Require(value.has_value());
  const std::string line = read.algorithm ? zk::BsdDigestLine(*read.algorithm, *value, read.name)
                                          : zk::GnuDigestLine(*value, read.name);
  Require(IsOneLine(line));
  Require(line.starts_with('\\') == zk::NeedsGnuEscape(read.name));
  const std::optional<zk::DigestLine> again =
      read.algorithm ? zk::ReadBsdDigestLine(line) : zk::ReadGnuDigestLine(line);
  Require(again.has_value());
  Require(again->algorithm == read.algorithm && again->name == read.name &&
          again->hex == Lower(read.hex));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  for (std::string_view rest = bytes; !rest.empty();) {
    const std::size_t lf = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, lf);
    rest.remove_prefix(std::min(lf + 1, rest.size()));

    const std::optional<zk::DigestLine> gnu = zk::ReadGnuDigestLine(line);
    const std::optional<zk::DigestLine> bsd = zk::ReadBsdDigestLine(line);
    Require(!(gnu && bsd));
    Require(zk::ReadDigestLine(line) == (bsd ? bsd : gnu));
    if (gnu) {
      Require(!gnu->algorithm);
      RequireWrittenBack(*gnu);
    }
    if (bsd) {
      Require(bsd->algorithm && bsd->hex.size() == 2 * zk::InfoOf(*bsd->algorithm).bytes);
      RequireWrittenBack(*bsd);
    }
  }

  if (bytes.empty()) return 0;
  // The digest of the name's first bytes stands for any value of each
  // length.
  for (const zk::AlgorithmInfo& info : zk::Algorithms()) {
    if (info.algorithm == zk::Algorithm::Crc16) continue;  // no BSD line names it
    const zk::DigestValue value =
        zk::DigestOf(info.algorithm).Of({data, std::min<std::size_t>(size, 64)});
    const std::string gnu = zk::GnuDigestLine(value, bytes);
    const std::string bsd = zk::BsdDigestLine(info.algorithm, value, bytes);
    Require(IsOneLine(gnu) && IsOneLine(bsd));
    const std::optional<zk::DigestLine> bsd_read = zk::ReadBsdDigestLine(bsd);
    Require(bsd_read && bsd_read->algorithm == info.algorithm && bsd_read->name == bytes &&
            zk::DigestValueOfHex(bsd_read->hex) == value);
    // The GNU form holds the digests of 4 bytes and more: a CRC-32 and the
    // hashes.
    const std::optional<zk::DigestLine> gnu_read = zk::ReadGnuDigestLine(gnu);
    Require(gnu_read && !gnu_read->algorithm && gnu_read->name == bytes &&
            zk::DigestValueOfHex(gnu_read->hex) == value);
  }
  return 0;
}
