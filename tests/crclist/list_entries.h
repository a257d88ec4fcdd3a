#pragma once

// The entries of a list read back, as name and CRC text: what the tests of
// the readers compare.

#include <ostream>
#include <string>
#include <vector>

#include "crclist/crc_list.h"
#include "worked_example.h"

namespace zk::test {

struct Entry {
  std::string name;
  std::string crc;
  bool operator==(const Entry&) const = default;
};
inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.crc << "}";
}

inline std::vector<Entry> Entries(const CrcList& list) {
  std::vector<Entry> out;
  for (const ListedFile& f : list.entries) out.push_back({f.name, f.crc_text});
  return out;
}

inline std::string Text(const std::vector<std::string>& lines) { return SavedText(lines); }

inline const std::vector<Entry> kExampleEntries32 = {
    {"abc.txt", "352441C2"}, {"check.txt", "CBF43926"}, {"zero.bin", "D411957D"}};

}  // namespace zk::test
