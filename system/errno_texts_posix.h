#pragma once

// The system's error numbers as the seam's POSIX files turn them into its
// own terms: nothing above the seam sees an errno value.

#include <string>

#include "system/error.h"
#include "system/file_faults.h"

namespace zk {

// The runtime text for an errno value (the table in error.h).
std::string ErrnoText(int error_number);
// Raises zk::Error with the text for an errno value.
[[noreturn]] void ThrowErrno(int error_number);
// The Failure an errno value stands for, with its text.
Failure FailureOf(int error_number);
// The errno value that a call failed by the test seam fails with.
int ErrnoOf(FileFault fault);

}  // namespace zk
