#pragma once

#include <functional>
#include <string>

#include "system/error.h"

namespace zk::test {

// The message of the Error that `action` raises, so that a table of cases
// can compare what the user would read; "(no error)" when it raises none.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace zk::test
