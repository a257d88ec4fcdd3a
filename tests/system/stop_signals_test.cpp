#include "system/stop_signals.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace zk {
namespace {

// The first stop signal is only noted; a closed pipe makes writes fail
// rather than end the process. (A second signal of the kind ends the
// process: the command line's tests send it to a child.)
TEST(StopSignals, TheFirstIsNotedAClosedPipeFailsTheWrite) {
  InstallStopSignals();
  EXPECT_FALSE(StopRequested());
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(StopRequested());

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  EXPECT_EQ(::write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(fds[1]);
}

}  // namespace
}  // namespace zk
