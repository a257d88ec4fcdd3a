/*
 * Builds the shared error messages, passing paths through LogName before they enter a text.
 */
#include "system/error.h"

#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

Error::~Error() = default;

std::string ErrorBoxText(const std::string& message) {
  // Unsigned, since a UTF-8 byte from 0x80 up would be negative as a signed char and get no
  // period.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

FileInUse::FileInUse(const std::string& path)
    : Error(Fill(Tr("「{0}」は別の処理で使用中です"), {LogName(path)})) {}

FileInUse::~FileInUse() = default;

std::string ReadPastEndText() { return Tr("ファイルの末尾以降を読み込みました"); }

std::string NotRegularFileText(const std::string& path) {
  return Fill(Tr("「{0}」は通常のファイルではありません"), {LogName(path)});
}

}  // namespace zk
