#pragma once

#include <string>

namespace zk {

// A name (or any outside text) as the log shows it: control characters
// (below 0x20, and 0x7F) become "\xHH", so that a name cannot break a log
// line or forge one. Files are still found by their true bytes. Error
// texts that name a file name it so as well.
std::string LogName(const std::string& text);

}  // namespace zk
