#pragma once

#include <string>

#include "core/reading.h"
#include "core/services.h"
#include "system/file.h"

namespace zk {

// The three steps of the block repair. Each takes the path of the file
// dropped (absolute, or relative to the current folder, which no step
// changes) and finds the files it names in that file's folder. Every file
// a step opens makes its system calls through `faults` when given: the
// test seam of system/file.h. Each step reads the large file it works on
// with the threads that `reading` allows (checksum/file_pass.h); what it
// shows and writes is the same with one thread or many.

// Step 1, damaged side: writes the info file "[ZKZK] name (size).zkc" beside
// the damaged file at `path`.
Outcome MakeInfoFile(Services& ui, const std::string& path, FileFaults* faults = nullptr,
                     const Reading& reading = {});

// Step 2, good side: checks the info file at `path`, compares the good copy
// block by block and writes the repair file (.zkr) of the differing blocks.
Outcome MakeRepairFile(Services& ui, const std::string& path, FileFaults* faults = nullptr,
                       const Reading& reading = {});

// Step 3, damaged side: patches the damaged file from the repair file at
// `path` and verifies it against the good side's whole-file CRC.
Outcome ApplyRepairFile(Services& ui, const std::string& path, FileFaults* faults = nullptr,
                        const Reading& reading = {});

}  // namespace zk
