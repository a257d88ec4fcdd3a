#pragma once

namespace zk {

// Whether the process's standard error is a terminal, where a person
// watches (a progress bar is drawn there only then).
bool StandardErrorIsTerminal();
// Whether the process's standard output is a terminal.
bool StandardOutputIsTerminal();

}  // namespace zk
