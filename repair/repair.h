#pragma once

#include <string>

#include "core/services.h"
#include "repair/repair_state.h"

namespace zk {

// Step 1, damaged side: writes the info file "[ZKZK] name (size).zkc" beside
// the damaged file at `path`.
Outcome MakeInfoFile(Services& ui, RepairState& state, const std::string& path);

// Step 2, good side: checks the info file at `path`, compares the good copy
// block by block and writes the repair file (.zkr) of the differing blocks.
Outcome MakeRepairFile(Services& ui, RepairState& state, const std::string& path);

// Step 3, damaged side: patches the damaged file from the repair file at
// `path` and verifies it against the good side's whole-file CRC.
Outcome ApplyRepairFile(Services& ui, RepairState& state, const std::string& path);

}  // namespace zk
