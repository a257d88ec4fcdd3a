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
  // Went through all its files, but an input/output error kept some of them
  // from being done; each is named in the log with the reason.
  Failed,
};

// The outcome of a run over many files, from the outcome so far and how one
// more file went: an error (Failed) outweighs any other ending of a file,
// and any ending outweighs Done.
Outcome Combined(Outcome run, Outcome file);

// A short English name ("done", "refused", ...) for diagnostics and tests.
const char* OutcomeName(Outcome outcome);

}  // namespace zk
