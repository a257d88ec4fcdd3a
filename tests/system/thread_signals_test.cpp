#include "system/thread_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <stdexcept>
#include <thread>

namespace zk {
namespace {

bool Blocked(int signal_number) {
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal_number) == 1;
}

// A thread started inside has every signal blocked from its start; the
// caller's own are back afterwards, also when the body raises.
TEST(WithSignalsBlocked, ThreadsStartedInsideBlockEverySignal) {
  ASSERT_FALSE(Blocked(SIGINT));
  bool inside = false;
  bool in_thread = false;
  std::thread thread;
  WithSignalsBlocked([&] {
    inside = Blocked(SIGINT) && Blocked(SIGTERM);
    thread = std::thread([&] { in_thread = Blocked(SIGINT) && Blocked(SIGHUP); });
  });
  thread.join();
  EXPECT_TRUE(inside);
  EXPECT_TRUE(in_thread);
  EXPECT_FALSE(Blocked(SIGINT));
  EXPECT_THROW(WithSignalsBlocked([] { throw std::runtime_error("out"); }), std::runtime_error);
  EXPECT_FALSE(Blocked(SIGINT));
}

}  // namespace
}  // namespace zk
