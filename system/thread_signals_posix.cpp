/*
 * Swaps in a full signal mask, saving the old one, and lets a destructor restore it however `body`
 * ends.
 */
#include <pthread.h>
#include <signal.h>

#include "system/thread_signals.h"

namespace zk {

void WithSignalsBlocked(const std::function<void()>& body) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  struct Restore {
    const sigset_t& before;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  } restore{before};
  body();
}

}  // namespace zk
