#include "system/stop_signals.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace zk {
namespace {

// The first stop signal is only noted, and wakes a loop that waits on the
// handle; a closed pipe makes writes fail rather than end the process. (A
// second signal of the kind ends the process: the command line's tests
// send it to a child.)
TEST(StopSignals, TheFirstIsNotedAClosedPipeFailsTheWrite) {
  EXPECT_EQ(StopSignalHandle(), kNoHandle);
  InstallStopSignals();
  EXPECT_FALSE(StopRequested());
  ASSERT_NE(StopSignalHandle(), kNoHandle);
  pollfd waiting = {static_cast<int>(StopSignalHandle()), POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0);
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(::poll(&waiting, 1, 0), 1);
  EXPECT_EQ(::poll(&waiting, 1, 0), 1);  // and stays so

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  EXPECT_EQ(::write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(fds[1]);
}

}  // namespace
}  // namespace zk
