#include "system/command_line.h"

namespace zk {

// Linux hands a program its arguments as the bytes they were typed in.
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace zk
