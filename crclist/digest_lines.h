#pragma once

// The two line forms in which people publish the digests of files, one file
// a line, as the common checksum programs write and check them:
//
//   GNU form (md5sum, sha256sum, b2sum, xxhsum -H2, rhash --sha256):
//     5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03  a.txt
//   BSD form (sha256sum --tag, xxhsum -H3, rhash --bsd):
//     SHA256 (a.txt) = 5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03
//
// A GNU line does not name its algorithm: the list's name or the length of
// the digits tells it (AlgorithmOfDigits). A name that holds a "\", a LF or
// a CR cannot stand in either form as it is (a LF would end the line, a CR
// at the end would be taken for a CR LF line end), so it is written as
// coreutils writes it: a "\" in front of the line, and in the name "\" as
// "\\", LF as "\n" and CR as "\r". Every other name stands as its bytes.
//
// Written here as coreutils writes them: lower-case digits, two spaces in
// the GNU form, one space before "(" in the BSD form, the algorithm's BSD
// name (InfoOf(algorithm).name). Read here as all the common programs
// write them: a "*" (binary) in place of the second space, a BSD name
// padded with spaces to a column (rhash --bsd writes "MD5   (a.txt) = ..."),
// digits in either case, the names of a program that does not escape
// (xxhsum and rhash write every name as its bytes), a CR LF line end. A
// line starting with "\" is read as escaped, so a name in it with any
// other "\" sequence makes it no line of these forms, as coreutils
// refuses it. No line reads in both forms: a BSD line starts with the
// name of an algorithm, which is no hexadecimal number.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checksum/algorithm.h"
#include "checksum/digest.h"
#include "crclist/crc_list.h"

namespace zk {

// Writing. `value` is a digest of the algorithm, `name` the file's name as
// the list names it (its bytes, "/" between folders); never empty, which
// reads as no line. The line comes without its LF.

// "<digits>  <name>", escaped where the name needs it.
std::string GnuDigestLine(const DigestValue& value, std::string_view name);
// "<ALG> (<name>) = <digits>", escaped where the name needs it. Of a hash,
// or of CRC-32 as rhash writes it; a CRC-16 line is no line any program
// reads.
std::string BsdDigestLine(Algorithm algorithm, const DigestValue& value, std::string_view name);
// The name holds a "\", a LF or a CR, which the lines write escaped.
bool NeedsGnuEscape(std::string_view name);

// Reading.

// One entry of a list in either form.
struct DigestLine {
  // The algorithm a BSD line names; nothing on a GNU line.
  std::optional<Algorithm> algorithm;
  // The digits as written, their case kept: an even count of 8 to 128
  // hexadecimal digits (the shortest digest a line may hold, CRC-32's, to
  // the longest, SHA-512's); on a BSD line exactly the algorithm's.
  std::string hex;
  // The file's name, its escapes taken back.
  std::string name;

  bool operator==(const DigestLine&) const = default;
};

// One line, without its LF; a CR at its end is taken off here, so that a
// list with CR LF line ends reads as one with LF (as coreutils reads it: a
// name that ends in a CR is written escaped). Nothing when the line is no
// entry of the form: a comment, a blank line, another program's form, too
// few or too many digits, an odd count, an empty name, a bad escape.
std::optional<DigestLine> ReadGnuDigestLine(std::string_view line);
// A BSD line names one of the algorithms AlgorithmOfBsdName knows, with as
// many digits as its digest has; the name is what stands between the first
// "(" and the last ") = " of the line, so a name may hold ") = " itself.
std::optional<DigestLine> ReadBsdDigestLine(std::string_view line);
// Either form: the BSD form first, though no line reads in both.
std::optional<DigestLine> ReadDigestLine(std::string_view line);

// The algorithm of a name a BSD line starts with, in any case: the names
// coreutils, b2sum, xxhsum and rhash write for the algorithms here (MD5,
// SHA1, SHA256, SHA512, BLAKE2b, XXH3, XXH128, and CRC32 from rhash), and
// "BLAKE2b-512", which coreutils also reads. Nothing for any other: XXH64,
// XXH32, CRC32C, BLAKE2b of another length, SHA-224 are digests this
// program does not make, and a line of them is no entry it can check.
std::optional<Algorithm> AlgorithmOfBsdName(std::string_view name);

// The digits' value, for comparing a line's digits with a file's digest
// whatever their case: nothing unless `hex` is an even count of
// hexadecimal digits that fits a DigestValue.
std::optional<DigestValue> DigestValueOfHex(std::string_view hex);

// The algorithm a checksum list's file name tells (a path is taken by its
// last part, after the last "/"), in any case:
//   an extension .md5, .sha1, .sha256, .sha512, .b2, .xxh3, .xxh128, or
//     the same with "sum" (.md5sum, .sha256sum, .b2sum), as lists are
//     named beside the file they are of ("image.iso.sha256");
//   the names release folders give their lists, MD5SUMS, SHA1SUMS,
//     SHA256SUMS, SHA512SUMS, B2SUMS, alone or with ".txt" after them.
// Nothing for any other name, a signature beside such a list
// ("SHA256SUMS.gpg") included: the name then tells nothing, and the lines
// must (BSD form) or their digits (AlgorithmOfDigits).
std::optional<Algorithm> AlgorithmOfListName(std::string_view file_name);
// The extension a list of the algorithm is saved with, in either form, the
// one AlgorithmOfListName reads back and peers read by ("md5", "sha256",
// "b2", "xxh128"; rhash tells a BLAKE2b list from a SHA-512 one by it).
// Empty for the CRCs, whose lists have forms of their own.
std::string_view ExtensionOf(Algorithm algorithm);

// The algorithm of a GNU line's digits, as far as it can be told.
struct DigitsVerdict {
  // The one algorithm the line is of; nothing when it cannot be told.
  std::optional<Algorithm> algorithm;
  // Several digests write that many digits and nothing tells which: the
  // candidates are those of this program that do, to try or to ask about.
  bool ambiguous = false;
  std::span<const Algorithm> candidates;
};
// Told by the list's name (AlgorithmOfListName) when it names an algorithm
// whose digest has `digits` digits. A name whose algorithm has another
// length gives nothing, neither ambiguous nor a guess by the length: the
// list is not what its name says, and a wrong algorithm would mark every
// good file as differing. Without a name, by the length alone: 32 digits
// MD5, 40 SHA-1, 64 SHA-256, as the lists that carry no name of their
// algorithm have been read for decades (an XXH128 list, whose digits are
// as many as MD5's, is told by its extension, which xxhsum's users give
// it); 128 SHA-512 or BLAKE2b and 16 XXH3 or XXH64 (which this program
// does not make): ambiguous. Any other length gives nothing (8 digits are
// one of several CRCs or XXH32).
DigitsVerdict AlgorithmOfDigits(std::size_t digits, std::optional<Algorithm> by_name);

// The text of a list in digest lines, one line an entry in the list's
// order, LF after each: the GNU form, or with `bsd` the BSD form. Names are
// written as their bytes, as the checking programs look them up. A list
// of a CRC takes the BSD form only, and only of CRC-32 (rhash reads it);
// the caller makes sure of that (HoldsDigestLines of its algorithm). A list stopped before
// its end ends with a comment that says so, which the checking programs
// pass over.
std::string DigestLinesText(const CrcList& list, bool bsd);
// Whether a list of the algorithm can be written in the form: a hash's in
// both, CRC-32's in the BSD form only (a GNU line of 8 digits tells no
// algorithm).
bool HoldsDigestLines(Algorithm algorithm, bool bsd);

// The reading of a text's lines as a list of digest lines, for ReadCrcList
// (crc_list_reader.h): every line an entry in either form (the two may
// mix, as the checking programs take them), a blank line, or a comment
// ("#", or ";" as in an SFV). A line of another shape before the first
// entry makes the text no such list; after it, the line is passed over,
// as the checking programs pass over an odd line (the signature that
// follows a list signed in place). Its lines are read apart from any
// encoding, as SfvReading reads them. An entry of a BSD line has its
// algorithm; one of a GNU line has none until the verification tells it.
// It keeps every entry it takes: ReadCrcList follows it beside the other
// readings without reading the text again.
class DigestLinesReading {
 public:
  // Takes the next line; false once it shows that the text is no list of
  // digest lines.
  bool Take(std::string_view line);
  // The list the lines gave, its names in UTF-8 or CP932; nothing without
  // an entry. Its entries are those it kept.
  std::optional<CrcList> Finish(bool utf8) &&;
  std::size_t Taken() const { return taken_; }

 private:
  std::size_t taken_ = 0;
  CrcList list_{Algorithm::Crc32, {}, false, CrcList::Form::DigestLines};
};

}  // namespace zk
