/*
 * Answers through isatty, where a closed descriptor counts as no terminal.
 */
#include <unistd.h>

#include "system/terminal.h"

namespace zk {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
void WriteStandardStreamsAsBytes() {}

}  // namespace zk
