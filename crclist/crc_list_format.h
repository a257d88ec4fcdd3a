#pragma once

#include <cstddef>
#include <string>

#include "checksum/algorithm.h"
#include "system/translate.h"

// The CRC list: the log of a CRC list report saved as text, and the file
// that the verification reads back. Windows peers write and read the same
// file, so every text here is fixed. Columns are counted in CP932 widths
// (a double-byte character counts 2), which is what lines them up in the
// fixed-pitch font of the original program:
//
//   Name       CRC32     Bytes          header: "Name", then the variant's tail
//   ---------  --------  -------        dash line
//   abc.txt    352441C2        3        name padded to the name width + 2, CRC, two
//   check.txt  CBF43926        9          spaces, size right-aligned in the size width
//   ----------------------------        as many dashes as the dash line is wide
//   Total  2 Files  12 Bytes            total line
//
// A name is the file's path below the folder the drop's files are named
// from, "/" between folders: the files of one folder keep their bare
// names, as the original program listed them, and a list of a folder with
// subfolders verifies from that folder.
//
// A name that the layout cannot hold as it stands (a control character, a
// blank at its end, bytes that are no text, a "\" in front) is written in
// a marked escape that only this program's reader takes back
// (name_escape.h); every other name stands as it is, as Windows peers read
// it.
//
// The files that could not be read follow the total line, one line each
// naming the file and the reason, so that the list above stays whole and
// its total counts the files listed; in a CRC-32 list, so do the files
// whose names an SFV of the list cannot hold (sfv.h). A report stopped by the abort button
// still closes its list with the dash line and the total of the files done,
// then the files that could not be read, and ends with "中止しました" in the language of the run
// ("Stopped." in English): a reader stops at the dash line and takes that last line, in either
// language, as the mark of an incomplete list. (Older reports put "中止しました" in place of the
// last two lines; it marks them as well.)
namespace zk::crclist {

// "Name" and at least two spaces open the header; the CRC column of every
// entry starts where the variant's column word stands in the header.
inline constexpr char kHeaderName[] = "Name";
inline constexpr std::size_t kMinNameWidth = 4;  // "Name"
inline constexpr std::size_t kMinSizeWidth = 5;  // "Bytes"
inline constexpr std::size_t kNameGap = 2;       // spaces after the widest name

// A list of either CRC width; the CRC text is CrcHexText of the width,
// HexDigits(width) upper-case digits. "Bytes" in the header stays where the
// tail puts it, also when the size column is wider than five. A list of a
// hash has the same layout, with the hash's name as the column's word
// ("SHA256") over its lower-case digits:
//
//   Name     SHA256                                                            Bytes
//   -------  ----------------------------------------------------------------  -----
//   abc.txt  ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad      3

// After "Name" padded to the name width + 2.
std::string HeaderTail(Algorithm algorithm);
// Between the name and the size dashes.
std::string DashMiddle(Algorithm algorithm);
// Found in the header: where the CRC column starts.
std::string ColumnWord(Algorithm algorithm);
// The wildcard pattern of a header of the algorithm.
std::string HeaderPattern(Algorithm algorithm);

// Between the CRC text and the size figure.
inline constexpr char kCrcGap[] = "  ";

// The total line: "Total  " N " Files  " size " Bytes". It follows the
// closing dash line, which is what ends the entries of a list being read:
// a name may take any shape, that of a total line included.
inline constexpr char kTotalHead[] = "Total  ";
inline constexpr char kTotalFiles[] = " Files  ";
inline constexpr char kTotalBytes[] = " Bytes";

// The verification's marks, each a double-byte character of CP932 and a
// space, put before the name. The same in every language: users search a
// log for them.
inline constexpr char kMatchedMark[] = "◎ ";    // format text
inline constexpr char kDifferingMark[] = "× ";  // format text
inline constexpr char kMissingMark[] = "△ ";    // format text

// A list without a header of either kind, or without entries.
inline constexpr const char* kBadFormatText = TrLater("CRCリストのフォーマットが不正です");

}  // namespace zk::crclist
