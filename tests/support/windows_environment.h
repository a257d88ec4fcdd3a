#pragma once

// POSIX's setenv and unsetenv, with which tests set the locale's
// variables, on Windows' C runtime; the Windows build includes this in
// every test (tests/CMakeLists.txt).

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}

// An empty value removes the variable.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
