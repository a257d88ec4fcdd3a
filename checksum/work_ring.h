#pragma once

// The ring of work of the reading pipeline: units 0, 1, 2, ... (the batches
// of one range, or the files of a run over many) done ahead, in order, by
// worker threads, and by the owner's thread while it would otherwise wait;
// each unit's outcome waits in a slot of the ring until the owner, which
// takes the outcomes in the units' order, lets it go. Units are claimed at
// most a window ahead of the first one the owner still holds, so that
// memory stays bounded however long the run.
//
// The owner's thread is the caller's: it alone talks to the window, and
// it shows each outcome as the same work done on that thread would have
// shown it. Waking a thread is dear on a virtual machine, so the owner
// does the next unclaimed unit itself rather than sleep, and the window
// is wide enough that a worker seldom sleeps.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "checksum/worker_threads.h"
#include "core/read_buffer.h"

namespace zk {

template <typename Slot>
class WorkRing {
 public:
  enum class State {
    Free,     // no unit, or one that nobody does ahead
    Working,  // claimed: the slot is its claimer's alone
    Ready,    // done: the slot is the owner's
  };

  // Does unit `i` into its slot, on the thread that claimed it, with that
  // thread's read buffer (made when first needed, kept for its next
  // units). Must not raise: what goes wrong goes into the slot.
  using Work = std::function<void(std::size_t i, Slot& slot, ReadBuffer& buffer)>;
  // Whether unit `i` is done ahead at all; one that is not is the owner's
  // at its turn.
  using Ahead = std::function<bool(std::size_t i)>;

  WorkRing(std::size_t count, std::size_t window, Ahead ahead = {})
      : count_(count), window_(window), ahead_(std::move(ahead)), entries_(window) {}
  ~WorkRing() { Stop(); }
  WorkRing(const WorkRing&) = delete;
  WorkRing& operator=(const WorkRing&) = delete;

  // Starts up to `workers` threads doing `work`; a system out of threads
  // gets fewer, maybe none.
  void Start(unsigned workers, Work work) {
    work_ = std::move(work);
    threads_.Start(workers, [this] { Serve(); });
  }
  // Stops the workers: each finishes the unit it does, then ends. The owner
  // calls it before anything that the work reaches dies.
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    threads_.Join();
  }
  unsigned Workers() const { return threads_.Count(); }

  // --- The owner's side, and the work's, under the lock. ---
  std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

  // Also without the lock, for the slot of a unit that the caller holds:
  // one it claimed, or one Ready that the owner has not let go.
  Slot& SlotOf(std::size_t i) { return entries_[i % window_].slot; }
  State StateOf(std::size_t i) const { return entries_[i % window_].state; }
  // Whether unit `i` has been claimed, or passed over by the owner.
  bool Claimed(std::size_t i) const { return i < next_; }
  // Whether unit `i` lies beyond the units that may be claimed now.
  bool BeyondWindow(std::size_t i) const { return i >= floor_ + window_; }

  // Waits until `ready(state, slot)` holds for unit `k`, doing the next
  // unclaimed units meanwhile with `help`, on this thread; helping
  // `like_a_worker`, it claims nothing once the workers have been stopped.
  template <typename Ready, typename Help>
  void WaitFor(std::unique_lock<std::mutex>& lock, std::size_t k, Ready ready, Help&& help,
               bool like_a_worker) {
    WaitFor(lock, k, ready, help, like_a_worker, [] {});
  }
  // The same, and while it sleeps `tick()` every kTick, without the lock:
  // for an owner that shows how far a long unit has come.
  template <typename Ready, typename Help, typename Tick>
  void WaitFor(std::unique_lock<std::mutex>& lock, std::size_t k, Ready ready, Help&& help,
               bool like_a_worker, Tick&& tick) {
    while (!ready(StateOf(k), SlotOf(k))) {
      std::size_t i = 0;
      if (Claim(i, like_a_worker)) {
        lock.unlock();
        help(i, SlotOf(i), owner_buffer_);
        lock.lock();
        entries_[i % window_].state = State::Ready;
        continue;
      }
      waiting_for_ = k;
      const bool timed_out = results_.wait_for(lock, kTick) == std::cv_status::timeout;
      waiting_for_ = kNobody;
      if (timed_out) {
        lock.unlock();
        tick();
        lock.lock();
      }
    }
  }
  static constexpr std::chrono::milliseconds kTick{40};
  // Wakes the owner if it waits for unit `i`, whose slot has news: what a
  // unit's work tells before it is done.
  void Tell(std::size_t i) {
    if (waiting_for_ == i) results_.notify_one();
  }
  // Unit `i`, done and not let go yet, is to be worked on again (its work
  // goes on from what its slot holds): a worker, or the owner while it
  // waits, claims it before any new unit.
  void Requeue(std::size_t i) {
    entries_[i % window_].state = State::Working;
    requeued_.push_back(i);
    if (idle_ > 0) room_.notify_one();
  }
  // No unit below `i` is claimed from now on: the owner passes them over,
  // or does them itself.
  void ClaimNothingBelow(std::size_t i) {
    if (next_ < i) next_ = i;
  }
  // The workers claim nothing more, and end; the owner may still.
  void StopWorkers() { workers_stopped_ = true; }
  // The slot of unit `i` back to the ring. The owner frees each slot it
  // let go of that was claimed.
  void Free(std::size_t i) { entries_[i % window_].state = State::Free; }
  // The owner is done with the units below `floor`: the window moves on.
  // Unlocks.
  void LetGo(std::unique_lock<std::mutex>& lock, std::size_t floor) {
    floor_ = floor;
    const bool wake = idle_ > 0 && next_ < count_;
    lock.unlock();
    if (wake) room_.notify_all();
  }

 private:
  struct Entry {
    State state = State::Free;
    Slot slot;
  };
  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  // Takes the next unit to do ahead, when there is one inside the window:
  // its slot becomes Working, the claimer's alone, since the unit that used
  // it before has been let go and the owner waits for Ready.
  bool Claim(std::size_t& i, bool by_worker) {
    if (!stop_ && !requeued_.empty()) {
      i = requeued_.front();
      requeued_.pop_front();
      return true;
    }
    if (ahead_)
      while (next_ < count_ && !ahead_(next_)) ++next_;
    if (stop_ || (by_worker && workers_stopped_) || next_ >= count_ || BeyondWindow(next_))
      return false;
    i = next_++;
    entries_[i % window_].state = State::Working;
    return true;
  }

  void Serve() {
    // A worker reads every unit into this one buffer.
    ReadBuffer own;
    std::unique_lock lock(mutex_);
    for (;;) {
      std::size_t i = 0;
      if (!Claim(i, true)) {
        if (stop_ || workers_stopped_) return;
        // The window is full, or every unit is claimed: wait for the owner
        // to move on, or to hand a unit back.
        ++idle_;
        room_.wait(lock);
        --idle_;
        continue;
      }
      lock.unlock();
      work_(i, SlotOf(i), own);
      lock.lock();
      entries_[i % window_].state = State::Ready;
      Tell(i);
    }
  }

  const std::size_t count_;
  const std::size_t window_;
  const Ahead ahead_;
  Work work_;

  std::mutex mutex_;
  std::condition_variable room_;     // workers wait here for room
  std::condition_variable results_;  // the owner waits here for its unit
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // the next unit to claim
  std::deque<std::size_t> requeued_;
  std::size_t floor_ = 0;  // units below it are the owner's past
  std::size_t waiting_for_ = kNobody;
  unsigned idle_ = 0;  // workers waiting for room
  bool stop_ = false;
  bool workers_stopped_ = false;
  // Where the owner reads the units it does itself.
  ReadBuffer owner_buffer_;

  WorkerThreads threads_;
};

}  // namespace zk
