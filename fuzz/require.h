#pragma once

// The checks of the fuzz targets: a broken invariant becomes a crash that
// libFuzzer reports, with the input that led there.

#include <string>

#include "support/fake_services.h"

namespace zk::fuzz {

inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Every log line stays one line: a name that could break it is escaped.
inline void RequireOneLineEach(const test::FakeServices& ui) {
  for (const std::string& line : ui.lines)
    Require(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
}

}  // namespace zk::fuzz
