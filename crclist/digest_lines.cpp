/*
 * Turns file digests into GNU and BSD checksum lines, and reads such lines back into list entries.
 * On reading, each line goes through Take, which tries the BSD form and then the GNU form; both
 * drop the line end and escape mark, check the digits and undo the name's escapes before an entry
 * is kept. On writing, DigestLinesText parses each entry's digits into a value and formats them
 * afresh. A GNU line carries no algorithm, so separate lookups work it out from a list's name or
 * digit count. Only DigestLinesReading holds state: Take gathers entries until Finish moves them
 * out.
 */
#include "crclist/digest_lines.h"

#include <algorithm>
#include <cstdint>

#include "crclist/name_escape.h"

namespace zk {

namespace {

constexpr char kEscapeMark = '\\';
constexpr std::string_view kBsdOpen = "(";
constexpr std::string_view kBsdClose = ") = ";
constexpr std::size_t kMinDigits = 8;
// Two digits a byte. DigestValueOfHex relies on this bound to stay inside its array.
constexpr std::size_t kMaxDigits = 2 * DigestValue::kMaxBytes;

struct BsdName {
  std::string_view name;
  Algorithm algorithm;
};

// What the peers write, and the long form of BLAKE2b that coreutils reads.
// CRC-16 is this program's own: no BSD line names it.
constexpr BsdName kBsdNames[] = {
    {"MD5", Algorithm::Md5},         {"SHA1", Algorithm::Sha1},
    {"SHA256", Algorithm::Sha256},   {"SHA512", Algorithm::Sha512},
    {"BLAKE2b", Algorithm::Blake2b}, {"BLAKE2b-512", Algorithm::Blake2b},
    {"XXH3", Algorithm::Xxh3},       {"XXH128", Algorithm::Xxh128},
    {"CRC32", Algorithm::Crc32},
};

struct ListName {
  std::string_view name;
  Algorithm algorithm;
};

// Spelled without the dot. ExtensionOf returns the first row of an algorithm, so a second spelling
// would have to stand below the one used for saving. The CRCs have no row, which is why they get
// an empty extension.
constexpr ListName kExtensions[] = {
    {"md5", Algorithm::Md5},       {"sha1", Algorithm::Sha1},  {"sha256", Algorithm::Sha256},
    {"sha512", Algorithm::Sha512}, {"b2", Algorithm::Blake2b}, {"xxh3", Algorithm::Xxh3},
    {"xxh128", Algorithm::Xxh128},
};

constexpr ListName kReleaseListNames[] = {
    {"MD5SUMS", Algorithm::Md5},       {"SHA1SUMS", Algorithm::Sha1},
    {"SHA256SUMS", Algorithm::Sha256}, {"SHA512SUMS", Algorithm::Sha512},
    {"B2SUMS", Algorithm::Blake2b},
};

// These arrays need static lifetime: a DigitsVerdict holds only a span over them.
constexpr Algorithm kSixteenDigits[] = {Algorithm::Xxh3};
constexpr Algorithm kLongestDigits[] = {Algorithm::Sha512, Algorithm::Blake2b};

// ASCII letters only, whatever the locale; the bytes of a multi-byte character pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithLetters(std::string_view text, std::string_view end) {
  // The size test comes first, since the subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && SameLetters(text.substr(text.size() - end.size()), end);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks shape only: 10 digits pass here although they may fit no algorithm. The BSD reader
// compares the exact length itself; for a GNU line that is left to AlgorithmOfDigits.
bool IsDigestHex(std::string_view hex) {
  return hex.size() >= kMinDigits && hex.size() <= kMaxDigits && hex.size() % 2 == 0 &&
         std::ranges::all_of(hex, [](char c) { return HexValue(c) >= 0; });
}

std::string LowerHex(const DigestValue& value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * value.Bytes().size());
  for (const std::uint8_t byte : value.Bytes()) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// Doubling the mark keeps the way back unambiguous: a name with a real backslash followed by the
// letter n gets two backslashes before the n, and is not read back as a LF.
std::string GnuEscaped(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (const char c : name) {
    if (c == kEscapeMark)
      text += "\\\\";
    else if (c == '\n')
      text += "\\n";
    else if (c == '\r')
      text += "\\r";
    else
      text += c;
  }
  return text;
}

// The name an escaped line's text stands for; nothing for a "\" before
// anything but "\", "n" and "r", or one that ends the text.
std::optional<std::string> GnuUnescaped(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != kEscapeMark) {
      name += text[at];
      continue;
    }
    // Steps onto the character after the mark; the loop's own increment then passes it. A mark
    // with nothing after it is refused before the switch could read beyond the end.
    if (++at == text.size()) return std::nullopt;
    switch (text[at]) {
      case kEscapeMark:
        name += kEscapeMark;
        break;
      case 'n':
        name += '\n';
        break;
      case 'r':
        name += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return name;
}

// The line without the CR of a CR LF line end, and whether it is escaped
// (starts with "\"), without that mark.
struct LineBody {
  std::string_view text;
  bool escaped;
};

LineBody BodyOf(std::string_view line) {
  // The CR goes before the mark is looked for, so a line of a lone CR is empty by then and front()
  // is not called on it. Just one CR is taken off.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const bool escaped = !line.empty() && line.front() == kEscapeMark;
  if (escaped) line.remove_prefix(1);
  return {line, escaped};
}

std::optional<std::string> NameOf(std::string_view text, bool escaped) {
  // Tested before unescaping, which is enough: every escape yields one character, so a text that
  // is not empty cannot become an empty name.
  if (text.empty()) return std::nullopt;
  if (escaped) return GnuUnescaped(text);
  return std::string(text);
}

}  // namespace

// Must name the same characters that GnuEscaped replaces; one missing here would be written raw on
// a line without the mark.
bool NeedsGnuEscape(std::string_view name) {
  return name.find_first_of("\\\n\r") != std::string_view::npos;
}

std::string GnuDigestLine(const DigestValue& value, std::string_view name) {
  const bool escape = NeedsGnuEscape(name);
  std::string line = escape ? std::string(1, kEscapeMark) : std::string();
  line += LowerHex(value);
  line += "  ";
  line += escape ? GnuEscaped(name) : std::string(name);
  return line;
}

std::string BsdDigestLine(Algorithm algorithm, const DigestValue& value, std::string_view name) {
  const bool escape = NeedsGnuEscape(name);
  std::string line = escape ? std::string(1, kEscapeMark) : std::string();
  line += InfoOf(algorithm).name;
  line += " (";
  line += escape ? GnuEscaped(name) : std::string(name);
  line += kBsdClose;
  line += LowerHex(value);
  return line;
}

std::optional<DigestLine> ReadGnuDigestLine(std::string_view line) {
  const LineBody body = BodyOf(line);
  // The digits, one space, then a second space or the binary mark "*":
  // what follows is the name, whatever it starts with.
  const std::size_t gap = body.text.find(' ');
  // Both separator characters must be present. A line that ends right after them passes, as substr
  // at the very end is valid, and NameOf then refuses the empty name.
  if (gap == std::string_view::npos || gap + 2 > body.text.size()) return std::nullopt;
  const std::string_view hex = body.text.substr(0, gap);
  const char mark = body.text[gap + 1];
  if (!IsDigestHex(hex) || (mark != ' ' && mark != '*')) return std::nullopt;
  std::optional<std::string> name = NameOf(body.text.substr(gap + 2), body.escaped);
  if (!name) return std::nullopt;
  return DigestLine{std::nullopt, std::string(hex), std::move(*name)};
}

std::optional<DigestLine> ReadBsdDigestLine(std::string_view line) {
  const LineBody body = BodyOf(line);
  const std::size_t space = body.text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<Algorithm> algorithm = AlgorithmOfBsdName(body.text.substr(0, space));
  if (!algorithm) return std::nullopt;
  // One space or a column of them before "(".
  const std::size_t open = body.text.find_first_not_of(' ', space);
  if (open == std::string_view::npos || body.text.substr(open, kBsdOpen.size()) != kBsdOpen)
    return std::nullopt;
  const std::size_t name_at = open + kBsdOpen.size();
  // The last ") = " is the separator because digits cannot contain one: in "MD5 (a) = b) = ..."
  // the name is "a) = b".
  const std::size_t close = body.text.rfind(kBsdClose);
  // Keeps the length close - name_at from wrapping. When the two are equal the name is empty, and
  // NameOf refuses it.
  if (close == std::string_view::npos || close < name_at) return std::nullopt;
  const std::string_view hex = body.text.substr(close + kBsdClose.size());
  if (!IsDigestHex(hex) || hex.size() != 2 * InfoOf(*algorithm).bytes) return std::nullopt;
  std::optional<std::string> name =
      NameOf(body.text.substr(name_at, close - name_at), body.escaped);
  if (!name) return std::nullopt;
  return DigestLine{algorithm, std::string(hex), std::move(*name)};
}

std::optional<DigestLine> ReadDigestLine(std::string_view line) {
  if (std::optional<DigestLine> bsd = ReadBsdDigestLine(line)) return bsd;
  return ReadGnuDigestLine(line);
}

std::optional<Algorithm> AlgorithmOfBsdName(std::string_view name) {
  for (const BsdName& known : kBsdNames)
    if (SameLetters(name, known.name)) return known.algorithm;
  return std::nullopt;
}

std::optional<DigestValue> DigestValueOfHex(std::string_view hex) {
  // The even count makes hex[i + 1] readable in each round, and the upper bound keeps i / 2 inside
  // the array.
  if (hex.size() % 2 != 0 || hex.size() > kMaxDigits) return std::nullopt;
  std::uint8_t bytes[DigestValue::kMaxBytes];
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "a7" gives 10 << 4 | 7 = 167. The sign test above must come first, as -1 would otherwise be
    // shifted into the byte.
    bytes[i / 2] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return DigestValue(std::span<const std::uint8_t>(bytes, hex.size() / 2));
}

std::optional<Algorithm> AlgorithmOfListName(std::string_view file_name) {
  if (const std::size_t slash = file_name.rfind('/'); slash != std::string_view::npos)
    file_name.remove_prefix(slash + 1);
  for (const ListName& known : kReleaseListNames)
    if (SameLetters(file_name, known.name) ||
        (file_name.size() == known.name.size() + 4 && EndsWithLetters(file_name, ".txt") &&
         SameLetters(file_name.substr(0, known.name.size()), known.name)))
      return known.algorithm;
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view extension = file_name.substr(dot + 1);
  // "md5sum" becomes "md5". A bare "sum" becomes empty and matches no row.
  if (EndsWithLetters(extension, "sum")) extension.remove_suffix(3);
  for (const ListName& known : kExtensions)
    if (SameLetters(extension, known.name)) return known.algorithm;
  return std::nullopt;
}

std::string_view ExtensionOf(Algorithm algorithm) {
  for (const ListName& known : kExtensions)
    if (known.algorithm == algorithm) return known.name;
  return {};
}

DigitsVerdict AlgorithmOfDigits(std::size_t digits, std::optional<Algorithm> by_name) {
  // Decided ahead of the lengths, so 32 digits under an XXH128 name are XXH128 and not MD5, and
  // 128 digits under a BLAKE2b name are not ambiguous.
  if (by_name) {
    if (2 * InfoOf(*by_name).bytes == digits) return {by_name, false, {}};
    return {};
  }
  switch (digits) {
    case 40:
      return {Algorithm::Sha1, false, {}};
    case 64:
      return {Algorithm::Sha256, false, {}};
    case 32:
      return {Algorithm::Md5, false, {}};
    case 16:
      return {std::nullopt, true, kSixteenDigits};
    case 128:
      return {std::nullopt, true, kLongestDigits};
    default:
      return {};
  }
}

bool HoldsDigestLines(Algorithm algorithm, bool bsd) {
  // Has to precede the next test, which lets every algorithm through when bsd is set.
  if (algorithm == Algorithm::Crc16) return false;
  return bsd || algorithm != Algorithm::Crc32;
}

std::string DigestLinesText(const CrcList& list, bool bsd) {
  std::string text;
  for (const ListedFile& entry : list.entries) {
    // An entry's own algorithm wins over the list's, so a list mixed from several algorithms names
    // the right one on each BSD line.
    const Algorithm algorithm = entry.algorithm.value_or(list.algorithm);
    // Going through the value also evens out the case: digits kept as "ABCDEF01" are written as
    // "abcdef01".
    const std::optional<DigestValue> value = DigestValueOfHex(entry.crc_text);
    if (!value) continue;  // a made list's values are always digits
    text += bsd ? BsdDigestLine(algorithm, *value, entry.name) : GnuDigestLine(*value, entry.name);
    text += '\n';
  }
  if (list.incomplete) text += "# Stopped before the end: this list is incomplete\n";
  return text;
}

bool DigestLinesReading::Take(std::string_view line) {
  std::optional<DigestLine> read = ReadDigestLine(line);
  if (!read) {
    // CR counts as blank here because the line still has its line end; BodyOf strips it only
    // inside the readers.
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#' || line[first] == ';') return true;
    // The same odd line thus ends the reading before the first entry and is skipped after it, so
    // the order of lines matters.
    return taken_ > 0;
  }
  ++taken_;
  // Moves the name and digits out of the parsed line, so the escape test below must look at
  // entry.name. The algorithm is a separate member and can still be read.
  ListedFile entry{std::move(read->name), std::move(read->hex)};
  // Exactly the file's name, as the column layout's escape is: a name that
  // holds a control character names no other file.
  entry.escaped = NeedsEscape(entry.name);
  entry.algorithm = read->algorithm;
  list_.entries.push_back(std::move(entry));
  return true;
}

// Callable on an rvalue only, since it moves the list out and leaves the reading spent.
std::optional<CrcList> DigestLinesReading::Finish(bool utf8) && {
  if (taken_ == 0) return std::nullopt;
  list_.cp932 = !utf8;
  // The first entry speaks for the list. If it is a GNU line, the list keeps its initial Crc32
  // even when later BSD lines name an algorithm; those entries still carry their own.
  if (!list_.entries.empty() && list_.entries.front().algorithm)
    list_.algorithm = *list_.entries.front().algorithm;
  return std::move(list_);
}

}  // namespace zk
