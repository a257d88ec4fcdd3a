#pragma once

namespace zk {

// How a function ended, for front ends that report it (the command line's
// exit status). The window ignores it: the user reads the log and the boxes.
enum class Outcome {
  Done,       // ran to its normal end
  Refused,    // the input was not acceptable (wrong file, wrong size, ...)
  Cancelled,  // the user said no or cancelled a dialog
  Aborted,    // the abort button
  Finding,    // a mismatch, a missing file, a failed verification
};

// A short English name ("done", "refused", ...) for diagnostics and tests.
const char* OutcomeName(Outcome outcome);

}  // namespace zk
