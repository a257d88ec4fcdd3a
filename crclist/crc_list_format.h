#pragma once

#include <cstddef>

// The CRC list: the log of a CRC list report saved as text, and the file
// that the verification reads back. Windows peers write and read the same
// file, so every text here is fixed. Columns are counted in CP932 widths
// (a double-byte character counts 2), which is what lines them up in the
// fixed-pitch font of the original program:
//
//   Name       CRC32     Bytes          header: "Name", then the variant's tail
//   ---------  --------  -------        dash line
//   abc.txt    352441C2        3        name padded to NameWidth + 2, CRC, two
//   check.txt  CBF43926        9          spaces, size right-aligned in SizeWidth
//   ----------------------------        as many dashes as the dash line is wide
//   Total  2 Files  12 Bytes            total line
//
// A report stopped by the abort button ends with "中止しました" instead of
// the last two lines.
namespace zk::crclist {

// "Name" and at least two spaces open the header; the CRC column of every
// entry starts where the variant's column word stands in the header.
inline constexpr char kHeaderName[] = "Name";
inline constexpr std::size_t kMinNameWidth = 4;  // "Name"
inline constexpr std::size_t kMinSizeWidth = 5;  // "Bytes"
inline constexpr std::size_t kNameGap = 2;       // spaces after the widest name

// The two widths of list. "Bytes" in the header stays where the tail puts
// it, also when the size column is wider than five.
struct ListVariant {
  int digits;               // of the CRC text: 4 or 8, upper-case hex
  const char* header_tail;  // after "Name" padded to NameWidth + 2
  const char* dash_middle;  // between the name and the size dashes
  const char* column_word;  // found in the header: where the CRC column starts
  const char* header_pattern;
};
inline constexpr ListVariant kCrc16List = {4, "CRC   Bytes", "  ----  ", "CRC",
                                           "Name  *CRC  *Bytes*"};
inline constexpr ListVariant kCrc32List = {8, "CRC32     Bytes", "  --------  ", "CRC32",
                                           "Name  *CRC32  *Bytes*"};

// Between the CRC text and the size figure.
inline constexpr char kCrcGap[] = "  ";

// The total line: "Total  " N " Files  " size " Bytes". Any line of this
// shape ends the entries of a list being read.
inline constexpr char kTotalHead[] = "Total  ";
inline constexpr char kTotalFiles[] = " Files  ";
inline constexpr char kTotalBytes[] = " Bytes";
inline constexpr char kTotalPattern[] = "*Total*Files*Bytes*";

// The verification's marks, each a double-byte character of CP932 and a
// space, put before the name.
inline constexpr char kMatchedMark[] = "◎ ";
inline constexpr char kDifferingMark[] = "× ";
inline constexpr char kMissingMark[] = "△ ";

// A list without a header of either kind, or without entries.
inline constexpr char kBadFormatText[] = "CRCリストのフォーマットが不正です";

}  // namespace zk::crclist
