#include "crclist/crc_list.h"

#include <utility>

#include "core/text.h"

namespace zk {

namespace {

bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

ListTotals TotalsOf(const CrcList& list) {
  ListTotals totals;
  for (const ListedFile& entry : list.entries) {
    ++totals.files;
    totals.bytes += entry.size.value_or(0);
  }
  return totals;
}

ListedFile ReadEntry(std::string name, std::string crc_text, bool utf8) {
  ListedFile entry;
  if (utf8 || IsAscii(name)) {
    entry.shown_name = name;
  } else if (std::optional<std::string> decoded = Cp932ToUtf8(name)) {
    entry.decoded_name = *decoded;
    entry.shown_name = *decoded;
  } else {
    // Not CP932 either (a name cut in half by a malformed line): shown
    // with what can be read of it, looked up by its bytes alone.
    entry.shown_name = RecordedNameText(name);
  }
  entry.name = std::move(name);
  entry.crc_text = std::move(crc_text);
  return entry;
}

}  // namespace zk
