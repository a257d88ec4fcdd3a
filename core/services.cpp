#include "core/services.h"

namespace zk {

void Services::Log(const std::string& text) {
  // Only CR LF pairs break the text; a lone CR or LF stays in its line, as
  // in the log control of the original window.
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find("\r\n", start);
    if (end == std::string::npos) {
      AppendLogLine(text.substr(start));
      return;
    }
    AppendLogLine(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace zk
