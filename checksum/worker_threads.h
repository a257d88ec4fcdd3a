#pragma once

// The threads of one pass or one run over many files, owned by the object
// that uses them and joined when it ends: nothing of them outlives it.

#include <functional>
#include <thread>
#include <vector>

namespace zk {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads() { Join(); }

  // Starts up to `count` threads, each running `body`, and tells how many
  // started: a system out of threads gets fewer, maybe none, and the owner
  // does the rest on its own thread. They start with every signal blocked,
  // so that a signal meant for the process (Ctrl-C, which the command line
  // turns into the abort flag) reaches the main thread, the only one that
  // reads the flag. `body` must not raise.
  unsigned Start(unsigned count, const std::function<void()>& body);
  // Waits for every thread to return from `body`.
  void Join();
  unsigned Count() const { return static_cast<unsigned>(threads_.size()); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace zk
