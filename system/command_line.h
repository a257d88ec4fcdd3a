#pragma once

#include <string>
#include <vector>

namespace zk {

// The program's arguments in UTF-8, its name first, as main() was handed
// them on Linux; on Windows from the system's wide command line, since the
// narrow argv of main() holds the user's code page, where a name with a
// character outside it is lost.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace zk
