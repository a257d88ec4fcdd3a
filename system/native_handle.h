#pragma once

#include <cstdint>

namespace zk {

// What the system knows an open file, folder or watch by: a descriptor on
// POSIX (a HANDLE elsewhere fits as well). The seam's types hold it, and
// only the seam's own files for the system look inside them
// (NativeAccess); nothing above the seam ever holds one.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

}  // namespace zk
