#pragma once

// The three files of the example CRC lists and the lists themselves, line
// by line: abc.txt (the 3 bytes abc), check.txt (the 9 bytes 123456789, the
// CRCs' check value) and zero.bin (100,000 zero bytes, which widens the size
// column to 7).

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zk::test {

// Writes the three files into `dir`; their paths in listing order.
inline std::vector<std::string> WriteExampleFiles(const TempDir& dir) {
  return {dir.Write("abc.txt", "abc"), dir.Write("check.txt", "123456789"),
          dir.Write("zero.bin", std::string(100000, '\0'))};
}

inline const std::vector<std::string> kExampleList32 = {
    "Name       CRC32     Bytes",     //
    "---------  --------  -------",   //
    "abc.txt    352441C2        3",   //
    "check.txt  CBF43926        9",   //
    "zero.bin   D411957D  100,000",   //
    "----------------------------",   //
    "Total  3 Files  100,012 Bytes",  //
};

inline const std::vector<std::string> kExampleList16 = {
    "Name       CRC   Bytes",         //
    "---------  ----  -------",       //
    "abc.txt    61DA        3",       //
    "check.txt  6F91        9",       //
    "zero.bin   10D5  100,000",       //
    "------------------------",       //
    "Total  3 Files  100,012 Bytes",  //
};

// Lines as a saved log holds them: every line followed by CR LF.
inline std::string SavedText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace zk::test
