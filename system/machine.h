#pragma once

// What the machine under the program is like, as far as reading files
// goes: its cores, and whether a disk seeks.

#include <cstdint>

namespace zk {

// The cores this process may run on: its affinity, which a container or
// `taskset` narrows, rather than the cores the machine has. At least 1.
unsigned UsableCores();

// Whether the file system on `device` (FileId::device) lies on a disk that
// seeks: /sys/dev/block/MAJ:MIN/queue/rotational says 1, or the parent
// device's does for a partition. A device without such an entry (tmpfs,
// overlay, NFS, btrfs over several devices) does not seek.
bool DeviceSeeks(std::uint64_t device);

}  // namespace zk
