/*
 * Passes log changes and one pending question from a run's thread to the front end's thread. Both
 * sides meet in fields under one mutex: the run appends and blocks in Ask, while Serve empties the
 * log and wakes it through the condition variable.
 */
#include "shell/run_thread.h"

#include <utility>

namespace zk {

RunThread::~RunThread() { Abandon(); }

void RunThread::Start(std::function<void()> work) {
  {
    const std::lock_guard lock(lock_);
    log_.clear();
    question_ = nullptr;
    asked_ = false;
    work_returned_ = false;
    abandoned_ = false;
  }
  thread_ = std::thread([this, work = std::move(work)] {
    work();
    const std::lock_guard lock(lock_);
    work_returned_ = true;
  });
}

bool RunThread::Serve(const std::function<void(std::vector<LogChange>&)>& show) {
  std::vector<LogChange> log;
  const std::function<void()>* question = nullptr;
  bool returned = false;
  {
    const std::lock_guard lock(lock_);
    log.swap(log_);
    // Until the run wakes and clears question_, asked_ keeps an answered question from being run a
    // second time.
    if (!serving_question_ && !asked_) question = question_;
    // Read under the same lock as the swap, so true means that the run's last lines are in `log`.
    returned = work_returned_;
  }
  if (!log.empty()) show(log);
  if (question != nullptr) {
    // The question runs without the lock, so a nested Serve can take it.
    serving_question_ = true;
    (*question)();
    serving_question_ = false;
    {
      const std::lock_guard lock(lock_);
      asked_ = true;
    }
    answered_.notify_all();
    return false;
  }
  // The end, once the lines the run added before it returned are shown.
  if (!returned || !log.empty() || serving_question_ || !thread_.joinable()) return false;
  thread_.join();
  return true;
}

void RunThread::Abandon() {
  {
    const std::lock_guard lock(lock_);
    abandoned_ = true;
  }
  answered_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RunThread::AddLine(std::string line) {
  const std::lock_guard lock(lock_);
  if (!abandoned_) log_.emplace_back(std::move(line));
}

void RunThread::AddClear() {
  const std::lock_guard lock(lock_);
  if (!abandoned_) log_.emplace_back(std::nullopt);
}

bool RunThread::Ask(const std::function<void()>& question) {
  std::unique_lock lock(lock_);
  if (abandoned_) return false;
  question_ = &question;
  asked_ = false;
  answered_.wait(lock, [this] { return asked_ || abandoned_; });
  // Copied before the reset below; a question that was run counts even if Abandon came meanwhile.
  const bool asked = asked_;
  question_ = nullptr;
  asked_ = false;
  return asked;
}

}  // namespace zk
