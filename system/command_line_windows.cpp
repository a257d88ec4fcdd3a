/*
 * Splits the process's wide command line and converts each argument to UTF-8, falling back on argv
 * when the split fails.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "system/command_line.h"
#include "system/native_access_windows.h"

namespace zk {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  // The pointers and their strings are one block, hence the single LocalFree.
  LPWSTR* const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Text(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace zk
