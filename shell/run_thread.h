#pragma once

// A run on a thread of its own, for a front end whose own thread must stay
// free to answer its user (the window): what the run hands over, the lines
// of its log and its questions, waits in here until the front end's thread
// takes it, at a pace of that thread's own (a timer a few times a second).
// The run's progress and the stop token need no handing over: they are
// values of the services that either thread reads and sets at any time.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zk {

class RunThread {
 public:
  RunThread() = default;
  // Lets go of a run still going (Abandon).
  ~RunThread();
  RunThread(const RunThread&) = delete;
  RunThread& operator=(const RunThread&) = delete;

  // --- the front end's thread ---
  // Starts `work` on a new thread; no run may be going.
  void Start(std::function<void()> work);
  // From Start until Serve has told of the run's end.
  bool Going() const { return thread_.joinable(); }
  // A change of the log: a line, or nothing for the log cleared.
  using LogChange = std::optional<std::string>;
  // Hands the changes of the log to `show` in their order, then runs the
  // question that the run waits on, if any. Once the run's work has
  // returned and everything it handed over has been served, joins its
  // thread and tells so, once: true. A question that opens a modal loop may
  // serve again from within it; that serve takes the log alone.
  bool Serve(const std::function<void(std::vector<LogChange>&)>& show);
  // The front end goes away: every question from now on, and the one
  // waiting, is answered without asking, and the run is waited for. The
  // log is no longer handed over. Nothing is going afterwards.
  void Abandon();

  // --- the run's thread ---
  void AddLine(std::string line);
  void AddClear();
  // Has `question` run on the front end's thread, at its next Serve after
  // the lines added so far, and waits for it: true. False without running
  // it once the front end has let go (Abandon): the caller answers as the
  // user would cancel.
  bool Ask(const std::function<void()>& question);

 private:
  mutable std::mutex lock_;
  std::condition_variable answered_;
  std::vector<LogChange> log_;                      // under lock_
  const std::function<void()>* question_ = nullptr;  // under lock_
  bool asked_ = false;        // under lock_: question_ has been run
  bool work_returned_ = false;  // under lock_
  bool abandoned_ = false;      // under lock_
  bool serving_question_ = false;  // the front end's thread's own
  std::thread thread_;
};

}  // namespace zk
