#pragma once

#include <stdexcept>
#include <string>

#include "core/version.h"  // kAppTitle, the title of the error box

namespace zk {

// The one exception type of the program. Its message is the text the user
// sees in the error box (UTF-8), so it is worded like the runtime's own
// Japanese messages. Front ends decide how to show it.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  Error(const Error&) = default;
  Error& operator=(const Error&) = default;
  // Out of line: its definition places the class's virtual table and type
  // information in error.cpp alone, rather than in every object file that
  // throws or catches an Error.
  ~Error() override;
};

// Text of the error box for an exception message: a period is appended when
// the last byte sorts after "." in code order, as the application's default
// handler has always done ("ファイルが見つかりません" gets one, "I/O エラー (5)"
// does not).
std::string ErrorBoxText(const std::string& message);

}  // namespace zk
