#include "crclist/crc_list.h"

#include "core/text.h"
#include "crclist/name_escape.h"

namespace zk {

namespace {

bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string ShownName(const ListedFile& entry, bool cp932) {
  if (entry.escaped) return EscapedName(entry.name);
  if (cp932 && !IsAscii(entry.name))
    if (std::optional<std::string> decoded = Cp932ToUtf8(entry.name)) return *decoded;
  // Not CP932 either (a name cut in half by a malformed line): shown with
  // what can be read of it, looked up by its bytes alone.
  return RecordedNameText(entry.name);
}

ListTotals TotalsOf(const CrcList& list) {
  ListTotals totals;
  for (const ListedFile& entry : list.entries) {
    ++totals.files;
    totals.bytes += entry.size.value_or(0);
  }
  return totals;
}

}  // namespace zk
