#pragma once

// The checks of the fuzz targets: a broken invariant becomes a crash that
// libFuzzer reports, with the input that led there.

#include <cstdio>
#include <string>

#include "support/fake_services.h"

namespace zk::fuzz {

// The line of the broken check is printed first: the trap's stack shows
// only the fuzz target, its checks being inlined.
// (The compiler's builtins: this clang has no std::source_location.)
inline void Require(bool condition, const char* file = __builtin_FILE(),
                    unsigned line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "broken invariant: %s:%u\n", file, line);
  __builtin_trap();
}

// Every log line stays one line: a name that could break it is escaped.
inline void RequireOneLineEach(const test::FakeServices& ui) {
  for (const std::string& line : ui.lines)
    Require(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
}

}  // namespace zk::fuzz
