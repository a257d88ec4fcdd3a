#include "checksum/file_sums.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "checksum/chunk.h"
#include "checksum/file_pass.h"
#include "system/error.h"
#include "system/file.h"
#include "system/machine.h"
#include "system/path.h"

namespace zk {

namespace {

// Files up to this size a worker reads and sums whole; a larger one of a
// digest that combines waits, open, for the calling thread, which sums it
// with every thread.
constexpr std::int64_t kLargeFile = 4 * static_cast<std::int64_t>(kBatchSize);

// How many files may be summed ahead of the one the caller takes: a sum
// ahead costs a slot of about two hundred bytes (3 MiB for the window), so
// that a run over thousands of small files has them summed while the
// caller is still busy with its first pass over them (their sizes). At
// most kHeldFiles of them are large files held open for the caller; a
// worker meets more, it closes the file again and the caller opens it
// itself.
constexpr std::size_t kWindow = 16384;
constexpr unsigned kHeldFiles = 8;

// The folders of the latest files, held open to open names against.
constexpr std::size_t kFoldersKept = 8;

}  // namespace

FileSums::FileSums(const Reading& reading, std::vector<Job> jobs)
    : reading_(reading),
      jobs_(std::move(jobs)),
      folders_below_(kFoldersKept),
      ring_(jobs_.size(), std::clamp<std::size_t>(jobs_.size(), 1, kWindow),
            [this](std::size_t i) { return jobs_[i].ahead; }) {
  // The caller's thread is one of the run's threads: it sums the files
  // that no worker has taken when their turn comes (Take), and it has its
  // own work besides (a run's first pass over the sizes). One thread, or a
  // disk taken to seek, reads every file there, in order; so does a run
  // of one file, which a pass with every thread sums if it is large.
  if (jobs_.size() < 2 || reading_.disk == DiskKind::Seeks) return;
  const unsigned threads = ReadingThreads(reading_);
  if (threads == 1) return;
  ring_.Start(static_cast<unsigned>(std::min<std::size_t>(threads - 1, jobs_.size())),
              [this](std::size_t i, Slot& slot, ReadBuffer& buffer) {
                SumAheadOrFail(i, slot, buffer, Summer::Worker);
              });
}

FileSums::~FileSums() {
  // A worker in the middle of a large file would finish it first.
  quitting_ = true;
}

std::vector<FileSums::Job> FileSums::JobsOf(std::span<const std::string> paths,
                                            const DigestKind& digest) {
  std::vector<Job> jobs;
  jobs.reserve(paths.size());
  for (const std::string& path : paths) jobs.push_back({&path, &digest});
  return jobs;
}

void FileSums::SumAhead(std::size_t i, Slot& slot, ReadBuffer& buffer, Summer summer,
                        const BetweenBatches& between) {
  slot.renames_seen = renames_;
  slot.open_error = nullptr;
  slot.summed = false;
  slot.read_error = nullptr;
  slot.close_error = nullptr;
  slot.failure = nullptr;
  slot.abandoned = false;
  const Job& job = jobs_[i];
  // The open's outcome is told at once to a first pass that waits for it.
  const auto tell_opened = [&] {
    const std::unique_lock lock = ring_.Lock();
    slot.opened = true;
    ring_.Tell(i);
  };
  File file;
  try {
    file = Open(job, *job.name);
  } catch (...) {
    slot.open_error = std::current_exception();
    tell_opened();
    return;
  }
  const std::int64_t size = file.OpenedSize();
  slot.sum.size = size;
  slot.sum.id = file.Id();
  tell_opened();

  const auto leave_to_caller = [&] {
    const std::unique_lock lock = ring_.Lock();
    // Held for the caller, or closed when enough are held: the caller
    // then opens it again (SumHere).
    if (held_files_ < kHeldFiles) {
      ++held_files_;
      slot.file = std::make_unique<File>(std::move(file));
      // One that a worker would have summed: it is handed back to the
      // workers once the first pass has its size (OpenedSize).
      if (summer == Summer::FirstPass && !job.digest->Combines() && size > kLargeFile)
        held_large_.push_back(i);
    }
  };
  // A first pass, which shows no progress, reads little.
  if (summer == Summer::FirstPass && size > static_cast<std::int64_t>(kChunkSize))
    return leave_to_caller();
  const bool seeks = summer == Summer::Worker && size > 0 && reading_.disk == DiskKind::Probe &&
                     DeviceSeeksCached(file.Id().device);
  // A large file is summed here only for a digest that does not combine.
  const bool large = size > kLargeFile;
  if (large && job.digest->Combines()) return leave_to_caller();

  if (!SumOpened(slot, file, *job.digest, buffer, seeks, large, between)) leave_to_caller();
}

bool FileSums::SumOpened(Slot& slot, File& file, const DigestKind& kind, ReadBuffer& buffer,
                         bool seeks, bool large, const BetweenBatches& between) {
  if (!buffer) buffer = MakeReadBuffer(kBatchSize);
  const std::unique_ptr<Digest> digest = kind.Start();
  const auto length = static_cast<std::uint64_t>(slot.sum.size);
  for (std::uint64_t at = 0; at < length;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBatchSize, length - at));
    std::size_t got = 0;
    try {
      if (seeks) {
        // On a disk that seeks only what is in memory is read ahead: the
        // first file that is not is the caller's, and so is every one
        // after it, read one at a time. Now and then a read is refused
        // for a moment for a file that is in memory (a page that the
        // system is busy with): only a file refused twice in a row counts.
        // The refusal has set off the read from the disk, so the second
        // asking comes while that read is still under way.
        std::optional<std::size_t> cached =
            file.ReadCachedAt(static_cast<std::int64_t>(at), buffer.get(), n);
        if (!cached) cached = file.ReadCachedAt(static_cast<std::int64_t>(at), buffer.get(), n);
        if (!cached) {
          {
            const std::unique_lock lock = ring_.Lock();
            ring_.StopWorkers();
          }
          return false;
        }
        got = *cached;
      } else {
        got = file.ReadSomeAt(static_cast<std::int64_t>(at), buffer.get(), n);
      }
    } catch (...) {
      // A failed read fails its whole batch, from its first chunk on.
      slot.read_error = std::current_exception();
      slot.error_chunk = at / kChunkSize;
      slot.summed = true;
      return true;
    }
    for (std::size_t c = 0; c < n; c += kChunkSize) {
      const std::size_t m = std::min(kChunkSize, n - c);
      if (c + m > got) {
        // The file ended early: raised for the chunk it ended in.
        slot.read_error = std::make_exception_ptr(Error(ReadPastEndText()));
        slot.error_chunk = (at + c) / kChunkSize;
        slot.summed = true;
        return true;
      }
      digest->Update(buffer.get() + c, m);
    }
    at += n;
    if (large) {
      slot.progress.store(at, std::memory_order_release);
      if (between) between();
      if (quitting_.load(std::memory_order_relaxed) ||
          slot.unwanted.load(std::memory_order_relaxed)) {
        slot.abandoned = true;
        return true;
      }
    }
  }
  slot.sum.value = digest->Finish();
  slot.summed = true;
  try {
    file.Close();
  } catch (...) {
    slot.close_error = std::current_exception();
  }
  return true;
}

void FileSums::SumAheadOrFail(std::size_t i, Slot& slot, ReadBuffer& buffer, Summer summer,
                              const BetweenBatches& between) {
  try {
    if (slot.handed_back) {
      // A large file that a first pass opened: summed from its open file.
      slot.handed_back = false;
      const bool seeks = reading_.disk == DiskKind::Probe && DeviceSeeksCached(slot.sum.id.device);
      if (SumOpened(slot, *slot.file, *jobs_[i].digest, buffer, seeks, true, between) &&
          slot.summed) {
        const std::unique_lock lock = ring_.Lock();
        --held_files_;
        slot.file.reset();
      }
      return;
    }
    SumAhead(i, slot, buffer, summer, between);
  } catch (...) {
    // Out of memory, say: the job fails as its open would, when its turn
    // comes, rather than the thread. The open's own outcome, which a first
    // pass may have read already, stays as it was.
    slot.failure = std::current_exception();
    const std::unique_lock lock = ring_.Lock();
    if (slot.file) --held_files_;
    slot.file.reset();
  }
}

std::int64_t FileSums::OpenedSize(std::size_t i) {
  std::unique_lock lock = ring_.Lock();
  const Slot& slot = ring_.SlotOf(i);
  ring_.WaitFor(
      lock, i,
      [&](Ring::State state, const Slot& s) {
        // Claimed (and so opened, or being opened), or never to be.
        return ring_.Claimed(i) ? state != Ring::State::Working || s.opened
                                : !jobs_[i].ahead || ring_.BeyondWindow(i);
      },
      [this](std::size_t j, Slot& other, ReadBuffer& buffer) {
        SumAheadOrFail(j, other, buffer, Summer::FirstPass);
      },
      false);
  // The large files it left open go to the workers, which sum two at once.
  for (const std::size_t j : held_large_) {
    ring_.SlotOf(j).handed_back = true;
    ring_.Requeue(j);
  }
  held_large_.clear();
  if (ring_.Claimed(i) && ring_.StateOf(i) != Ring::State::Free && slot.opened) {
    if (!slot.open_error) return slot.sum.size;
    try {
      std::rethrow_exception(slot.open_error);
    } catch (const Error&) {
      throw;
    } catch (...) {
      // Not the open's own refusal (out of memory): asked again below.
    }
  }
  lock.unlock();
  File file = Open(jobs_[i], *jobs_[i].name);
  const std::int64_t size = file.OpenedSize();
  file.Close();
  return size;
}

FileSums::Sum FileSums::Summed(Services& ui, const Slot& slot) {
  // The bar moves as the pass over the same bytes moves it, up to the
  // chunk that failed, by what it has not shown yet.
  const auto size = static_cast<std::uint64_t>(slot.sum.size);
  const std::int64_t shown =
      ProgressOf(slot.read_error ? slot.error_chunk * kChunkSize : size) - ProgressOf(slot.shown);
  if (shown > 0) ui.AdvanceProgress(shown);
  if (slot.read_error) std::rethrow_exception(slot.read_error);
  if (slot.close_error) std::rethrow_exception(slot.close_error);
  return slot.sum;
}

File FileSums::Open(const Job& job, const std::string& name) {
  if (job.folder != nullptr) {
    const std::string way = ExtractFileDir(name);
    if (way.empty()) return File::OpenRead(*job.folder, name);
    return File::OpenRead(*FolderBelow(*job.folder, way), ExtractFileName(name));
  }
  // Against the folder's descriptor: the system looks up one name, not the
  // whole path. A folder that cannot be opened fails the path the same
  // way; the path itself then says how.
  std::shared_ptr<const Folder> folder;
  try {
    folder = FolderOf(name);
  } catch (const Error&) {
    return File::OpenRead(name);
  }
  return File::OpenRead(*folder, ExtractFileName(name));
}

FileSums::Sum FileSums::SumHere(Services& ui, const Job& job, File file) {
  Sum sum{file.OpenedSize(), {}, file.Id()};
  sum.value = FileSum(ui, file, sum.size, *job.digest, reading_);
  if (ui.AbortFlag() == 0) file.Close();
  return sum;
}

FileSums::Sum FileSums::Take(Services& ui, std::size_t i) { return Take(ui, i, *jobs_[i].name); }

FileSums::Sum FileSums::Take(Services& ui, std::size_t i, const std::string& name) {
  ui.SetFileAtHand(name);
  // The jobs before this one are done, and so is this one once the take
  // ends, also when it raises: a file that fails is done with.
  ui.SetFilesDone(i, jobs_.size());
  struct CountDone {
    Services& ui;
    std::size_t done;
    std::size_t total;
    ~CountDone() { ui.SetFilesDone(done, total); }
  } const count_done{ui, i + 1, jobs_.size()};
  // Moves the bar by the chunks of job `k`'s large file summed ahead that
  // it does not show yet, a chunk at a time, and looks at the stop token
  // after each, as the pass on one thread does; a stop ends the sums ahead.
  bool stopped = false;
  const auto show = [&](std::size_t k) {
    Slot& s = ring_.SlotOf(k);
    const std::uint64_t done = s.progress.load(std::memory_order_acquire);
    while (!stopped && s.shown + kChunkSize <= done) {
      s.shown += kChunkSize;
      if (!AfterChunk(ui, kChunkSize)) {
        stopped = true;
        quitting_ = true;
      }
    }
  };
  std::unique_lock lock = ring_.Lock();
  // Waits for a worker to finish job `k`, summing jobs that nobody has
  // claimed yet meanwhile, and showing how far both have come.
  const auto wait_for = [&](std::size_t k, bool shows) {
    ring_.WaitFor(
        lock, k, [](Ring::State state, const Slot&) { return state != Ring::State::Working; },
        [&](std::size_t j, Slot& other, ReadBuffer& buffer) {
          SumAheadOrFail(j, other, buffer, Summer::Worker, [&] {
            show(j);
            if (shows) show(k);
          });
        },
        true,
        [&] {
          if (shows) show(k);
        });
  };
  // Jobs passed over go, once no worker works on them any more. A slot that
  // is Free holds no job: its job was not taken by a worker, and now none
  // will take it.
  for (; taken_ < i; ++taken_) {
    if (ring_.StateOf(taken_) == Ring::State::Free) continue;
    ring_.SlotOf(taken_).unwanted = true;
    wait_for(taken_, false);
    Free(taken_);
  }
  ring_.ClaimNothingBelow(i);
  Slot& slot = ring_.SlotOf(i);
  const bool ahead = ring_.StateOf(i) != Ring::State::Free;
  if (ahead)
    wait_for(i, true);
  else
    ring_.ClaimNothingBelow(i + 1);  // nobody took it: it is this thread's
  const bool stale =
      ahead && (name != *jobs_[i].name ||
                (slot.renames_seen < renames_ &&
                 (slot.open_error || renamed_.contains({slot.sum.id.device, slot.sum.id.inode}))));
  lock.unlock();

  // However the job ends, its slot goes back and the window moves on.
  struct Done {
    FileSums& sums;
    std::size_t i;
    bool ahead;
    ~Done() {
      std::unique_lock lock = sums.ring_.Lock();
      if (ahead) sums.Free(i);
      sums.taken_ = i + 1;
      sums.ring_.LetGo(lock, i + 1);
    }
  } done{*this, i, ahead};

  const Job& job = jobs_[i];
  // Where this thread sums the file after all, the bar goes back by what
  // it showed of a sum ahead (a large file found renamed, or not in memory
  // on the way on a disk that seeks).
  const auto again = [&](const std::string& named) {
    if (slot.shown > 0) ui.AdvanceProgress(-ProgressOf(slot.shown));
    slot.shown = 0;
    return SumHere(ui, job, Open(job, named));
  };
  if (!ahead) return SumHere(ui, job, Open(job, name));
  if (stale) return again(name);
  if (slot.open_error) std::rethrow_exception(slot.open_error);
  if (slot.failure) std::rethrow_exception(slot.failure);
  // Stopped: the file is cut after the chunks shown, as a pass on this
  // thread cuts it, and the sum means nothing.
  if (slot.abandoned) return ui.AbortFlag() != 0 ? slot.sum : again(name);
  if (slot.summed) return Summed(ui, slot);
  // Left to this thread: a large file, or one not in memory on a disk that
  // seeks, held open; or one a worker had to close again.
  if (!slot.file) return again(*job.name);
  if (slot.shown > 0) ui.AdvanceProgress(-ProgressOf(slot.shown));
  slot.shown = 0;
  Sum sum = slot.sum;
  sum.value = FileSum(ui, *slot.file, sum.size, *job.digest, reading_);
  if (ui.AbortFlag() == 0) slot.file->Close();
  return sum;
}

void FileSums::Free(std::size_t i) {
  Slot& slot = ring_.SlotOf(i);
  if (slot.file) --held_files_;
  slot.file.reset();
  slot.opened = false;
  slot.progress = 0;
  slot.shown = 0;
  slot.unwanted = false;
  ring_.Free(i);
}

void FileSums::Renamed(FileId id) {
  const std::unique_lock lock = ring_.Lock();
  renamed_.insert({id.device, id.inode});
  ++renames_;
}

std::shared_ptr<const Folder> FileSums::FolderOf(const std::string& path) {
  const std::string dir = ExtractFileDir(path);
  {
    const std::unique_lock lock = ring_.Lock();
    for (const auto& [name, folder] : folders_)
      if (name == dir) return folder;
  }
  auto folder = std::make_shared<const Folder>(Folder::Holding(path));
  const std::unique_lock lock = ring_.Lock();
  for (const auto& [name, other] : folders_)
    if (name == dir) return other;  // another worker was quicker
  if (folders_.size() == kFoldersKept) folders_.erase(folders_.begin());
  folders_.emplace_back(dir, folder);
  return folder;
}

std::shared_ptr<const Folder> FileSums::FolderBelow(const Folder& folder, const std::string& way) {
  FoldersBelow::Way entered = folders_below_.Enter(folder, way);
  if (const Failure* failure = std::get_if<Failure>(&entered)) throw Error(failure->text);
  return std::get<std::shared_ptr<const Folder>>(std::move(entered));
}

bool FileSums::DeviceSeeksCached(std::uint64_t device) {
  {
    const std::unique_lock lock = ring_.Lock();
    const auto found = device_seeks_.find(device);
    if (found != device_seeks_.end()) return found->second;
  }
  const bool seeks = DeviceSeeks(device);
  const std::unique_lock lock = ring_.Lock();
  device_seeks_[device] = seeks;
  return seeks;
}

}  // namespace zk
