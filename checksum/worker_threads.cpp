#include "checksum/worker_threads.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace zk {

unsigned WorkerThreads::Start(unsigned count, const std::function<void()>& body) {
  threads_.reserve(threads_.size() + count);
  // A new thread inherits its creator's signal mask: blocked here for the
  // creation, so that no signal can reach a thread before it would block
  // it itself, and put back for the caller.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  unsigned started = 0;
  try {
    for (; started < count; ++started) threads_.emplace_back(body);
  } catch (const std::system_error&) {
    // No more threads to be had (EAGAIN): the ones started do the work.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

void WorkerThreads::Join() {
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}

}  // namespace zk
