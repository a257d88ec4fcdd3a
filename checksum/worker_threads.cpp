#include "checksum/worker_threads.h"

#include <system_error>

#include "system/thread_signals.h"

namespace zk {

unsigned WorkerThreads::Start(unsigned count, const std::function<void()>& body) {
  threads_.reserve(threads_.size() + count);
  // Created with every signal blocked, which each new thread keeps from
  // its first instruction on; the caller's own are put back afterwards.
  unsigned started = 0;
  WithSignalsBlocked([&] {
    try {
      for (; started < count; ++started) threads_.emplace_back(body);
    } catch (const std::system_error&) {
      // No more threads to be had (EAGAIN): the ones started do the work.
    }
  });
  return started;
}

void WorkerThreads::Join() {
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}

}  // namespace zk
