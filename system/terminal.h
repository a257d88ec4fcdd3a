#pragma once

namespace zk {

// Whether the process's standard error is a terminal, where a person
// watches (a progress bar is drawn there only then).
bool StandardErrorIsTerminal();
// Whether the process's standard output is a terminal.
bool StandardOutputIsTerminal();
// Sets the standard output and error up to take the program's bytes as
// they are: Linux's do already; on Windows the runtime would write CR LF
// for each LF, and a console shows UTF-8 only when told.
void WriteStandardStreamsAsBytes();

}  // namespace zk
