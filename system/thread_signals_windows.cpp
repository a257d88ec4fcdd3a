#include "system/thread_signals.h"

namespace zk {

// The console's events reach a thread that the system starts for them,
// never a thread of the program's: there is nothing to block.
void WithSignalsBlocked(const std::function<void()>& body) { body(); }

}  // namespace zk
