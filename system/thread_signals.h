#pragma once

#include <functional>

namespace zk {

// Runs `body` on this thread with every signal blocked, and puts the
// thread's signals back as they were afterwards, also when `body` raises.
// A new thread takes its creator's blocked signals: threads started inside
// `body` never receive a signal meant for the process (Ctrl-C), which then
// reaches a thread that did not block it, and no signal can reach one of
// them before it would have blocked it itself.
void WithSignalsBlocked(const std::function<void()>& body);

}  // namespace zk
