// The window as a session meets it: the built zkzk started as a child on
// Qt's offscreen platform, sent SIGTERM or SIGHUP as a session that ends
// sends them, idle, in a question of a running step, and in the middle of
// a long pass.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "repair/repair.h"
#include "repair/repair_fixture.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

class WindowProcessTest : public testing::Test {
 protected:
  ~WindowProcessTest() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the window on `files` with settings of its own, and waits until
  // it catches the stop signals, which it does first thing (a window that
  // never does meets them a few seconds later all the same).
  void Start(const std::vector<std::string>& files) {
    std::vector<std::string> args = {ZKZK_APP_PATH};
    args.insert(args.end(), files.begin(), files.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        ::signal(signal_number, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
      ::setenv("LC_ALL", "C", 1);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ASSERT_GT(pid_, 0);
    EXPECT_TRUE(WaitFor([&] { return CatchesStopSignals(); }, seconds(5)))
        << "the window does not catch SIGTERM";
  }

  // Whether the window catches SIGTERM by now (/proc's mask of caught
  // signals, in hexadecimal).
  bool CatchesStopSignals() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (!line.starts_with("SigCgt:")) continue;
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      return (caught >> (SIGTERM - 1) & 1) != 0;
    }
    return false;
  }

  // Whether the window holds a file of `folder` open that no name there
  // shows: an output being written (a file without a name, or a hidden
  // temporary one).
  bool WritesAnOutputIn(const std::string& folder) const {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      const std::string target = fs::read_symlink(fd.path(), error).string();
      if (!target.starts_with(folder + "/")) continue;
      if (target.ends_with(" (deleted)") || target.find("/.zkzk-part-") != std::string::npos)
        return true;
    }
    return false;
  }

  // Sends `signal_number`; the window's exit status, or nothing when it is
  // still running after `limit`.
  std::optional<int> StopWith(int signal_number, Clock::duration limit) {
    ::kill(pid_, signal_number);
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) return std::nullopt;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  template <typename Condition>
  static bool WaitFor(Condition condition, Clock::duration limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!condition()) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // What the window remembered: its settings file.
  std::string Settings() const { return TempDir::Read(config / "zkzk/zkzk.conf"); }

  TempDir config;
  TempDir dir;

 private:
  pid_t pid_ = -1;
};

// Without a run, either signal closes the window as a close would: it
// ends at once, its settings saved.
TEST_F(WindowProcessTest, AStopSignalClosesTheIdleWindow) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    fs::remove_all(config / "zkzk");
    Start({});
    EXPECT_EQ(StopWith(signal_number, seconds(10)), 0) << strsignal(signal_number);
    EXPECT_NE(Settings().find("geometry="), std::string::npos) << strsignal(signal_number);
  }
}

// Step 2 waits in its question (the good copy is longer) with its repair
// file begun: the signal answers it as cancelled, the run ends, and the
// window with it. The older repair file stays, and nothing else is left.
TEST_F(WindowProcessTest, AStopSignalEndsARunThatWaitsInItsQuestion) {
  const std::string good = test::RandomBytes(3 * 65536, 1);
  dir.Write("movie.avi", good.substr(0, 2 * 65536));
  test::FakeServices ui;
  ASSERT_EQ(MakeInfoFile(ui, dir / "movie.avi"), Outcome::Done);
  const std::string info = dir / "[ZKZK] movie.avi (131,072).zkc";
  dir.Write("movie.avi", good);
  dir.Write("[ZKZK] movie.avi (131,072).zkr", "the older repair file");
  const auto before = test::Snapshot(dir.path());

  Start({info});
  ASSERT_TRUE(WaitFor([&] { return WritesAnOutputIn(dir.path()); }, seconds(30)));
  EXPECT_EQ(StopWith(SIGTERM, seconds(10)), 0);
  EXPECT_EQ(test::Snapshot(dir.path()), before);
}

// In the middle of a long pass (the info file of a sparse file of 64 GiB),
// the signal stops the run as the abort button would, and the window
// closes soon after: the older info file stays, and no partial one is
// left.
TEST_F(WindowProcessTest, AStopSignalStopsALongPass) {
  const std::string damaged = dir.Write("huge.bin", "");
  fs::resize_file(damaged, std::uintmax_t{64} << 30);
  const std::string info_name = "[ZKZK] huge.bin (" + SizeText(std::uint64_t{64} << 30) + ").zkc";
  dir.Write(info_name, "the older info file");
  const auto listing = [&] {
    std::map<std::string, std::uintmax_t> sizes;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      sizes[entry.path().filename().string()] = entry.file_size();
    return sizes;
  };
  const auto before = listing();

  Start({damaged});
  ASSERT_TRUE(WaitFor([&] { return WritesAnOutputIn(dir.path()); }, seconds(30)));
  EXPECT_EQ(StopWith(SIGTERM, seconds(10)), 0);
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(TempDir::Read(dir / info_name), "the older info file");
}

}  // namespace
}  // namespace zk
