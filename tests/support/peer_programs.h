#pragma once

// Running the real programs that speak the formats this program reads and
// writes, as the peer tests do: a command through the shell, its status
// and what it printed.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zk::test {

struct ShellRun {
  int status;
  std::string output;  // stdout and stderr together
};

inline ShellRun RunShell(const std::string& command) {
  ShellRun run{-1, ""};
  std::FILE* out = ::popen(("(" + command + ") 2>&1").c_str(), "r");
  if (out == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    run.output.append(buffer, n);
  run.status = ::pclose(out);
  return run;
}

// The program is on the PATH: a test that needs it skips where it is not.
inline bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// `text` as one word of the shell, whatever it holds.
inline std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace zk::test
