#pragma once

namespace zk {

class OptionControls;

// Values that a function would refuse together cannot be chosen together:
// the bare tag form "[XXXXXXXX]" is CRC-32 only, so while it is chosen the
// CRC width holds 32 bits and its list is disabled, its tooltip saying why;
// the other form gives the list back as it stands. Called whenever an
// option changes, and once the remembered values are restored.
void KeepOptionsChoosable(OptionControls& options);

}  // namespace zk
