#pragma once

// The sums of many files, one after the other, as the functions that work
// on many files list or check them: the reading pipeline's ring of work
// (checksum/work_ring.h) has worker threads open, read and sum the files
// ahead, while the calling thread takes the sums in the files' order (and
// sums a file itself when no worker has taken it yet: up to as many files
// at once as the run has threads), moves the progress by what the pass
// over each file moves it by and raises each file's errors as that pass
// raises them. So the log, the lists and every output stay those of a run
// on one thread; only the time differs. The workers never touch the
// services: a stop is seen by the calling thread, before the next file or
// inside a file it sums itself, and a file a worker summed whole keeps its
// sum.
//
// A large file of a digest that combines (a CRC) is not read by one
// worker: the calling thread sums it when its turn comes, with every
// thread (FileSum), while the workers go on with the files after it. A
// large file of one that does not combine is summed front to back by
// whichever thread takes it, so that two such files are summed at once:
// the calling thread moves the bar by its chunks as they are summed, a
// chunk at a time, and looks at the stop token after each, as the pass on
// one thread does; a stop ends every such sum after its batch. A file that
// reads as from a disk that seeks is
// not read ahead at all: from the first such file on, the calling thread
// reads every file itself, one at a time, front to back, as a run on one
// thread does.
//
// A run that learns the files' sizes first (OpenedSize) gets them from the
// same opens: the calling thread opens the files that no worker has come
// to yet, and sums a small one at once, in the files' order, whatever the
// disk. A small file is opened once for both passes.
//
// A worker opens a file against its folder's descriptor, takes the size
// from the open's own fstat and reads a file that fits its buffer with one
// read: five system calls for a small file.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "checksum/crc_digest.h"
#include "checksum/digest.h"
#include "checksum/work_ring.h"
#include "core/folders_below.h"
#include "core/reading.h"
#include "core/services.h"
#include "system/file.h"

namespace zk {

class FileSums {
 public:
  struct Job {
    // The file: a path as File::OpenRead takes one, or a name taken against
    // `folder`, which may lead through folders below it ("sub/name"): they
    // are entered without following links, as Folder::OpenBelow enters
    // them. Both are the caller's and must outlive the sums: a run over
    // tens of thousands of files holds their names once (and no descriptor
    // of its own for each, which would run out).
    const std::string* name = nullptr;
    const DigestKind* digest = &CrcDigest(CrcWidth::Crc32);
    const Folder* folder = nullptr;
    // False for a job the caller will most likely pass over: no worker
    // reads it, and taken all the same it is summed on the caller's thread.
    bool ahead = true;
  };

  // Starts summing `jobs` ahead, as `reading` allows.
  FileSums(const Reading& reading, std::vector<Job> jobs);
  // The jobs of `paths`, all with `digest`; `paths` must outlive the sums.
  static std::vector<Job> JobsOf(std::span<const std::string> paths, const DigestKind& digest);
  // Stops the sums ahead after their batch.
  ~FileSums();
  FileSums(const FileSums&) = delete;
  FileSums& operator=(const FileSums&) = delete;

  struct Sum {
    std::int64_t size = 0;  // as the open found it
    DigestValue value;      // meaningless after an abort
    FileId id;
    // The value of a CRC job, the CRC-16 in the low bits.
    std::uint32_t Crc() const { return CrcOf(value); }
  };
  // Job `i` on this thread, as File::OpenRead, StreamSum over the size the
  // open found, and Close would take it, raising what they raise. After an
  // abort inside the pass the close is not waited for, nor its error raised:
  // a caller stops there. Jobs are taken in increasing order; one passed
  // over is dropped.
  Sum Take(Services& ui, std::size_t i);
  // The same for the file as it is named now, `name` against the job's
  // folder: a name other than the job's own drops what was summed ahead.
  Sum Take(Services& ui, std::size_t i, const std::string& name);

  // The size of job `i` as File::OpenRead and OpenedSize find it, raising
  // what that open raises, for a first pass over the sizes before the
  // first Take. Inside the window of jobs summed ahead it is the size that
  // the sum's own open found (this thread opens the job itself when no
  // worker has come to it yet, and then sums it at once if it is small),
  // so the file is opened once for both passes; beyond the window, or
  // where nothing is summed ahead, the file is opened and closed again
  // for its size alone.
  std::int64_t OpenedSize(std::size_t i);

  // Tells that the run renamed file `id` under a new name. A job opened
  // ahead before then is opened again when its turn comes if it found that
  // file, or failed to open: its name may now lead elsewhere (a link to the
  // renamed file, or to its new name), as a run on one thread, opening it
  // only then, would find.
  void Renamed(FileId id);

  // How many worker threads read ahead, besides the caller's.
  unsigned Threads() const { return ring_.Workers(); }

 private:
  // A job in the window of those summed ahead.
  struct Slot {
    // The open has been tried: `open_error`, or the size in `sum`, is
    // settled for good (a first pass may read them while the file is still
    // being summed).
    bool opened = false;
    std::uint64_t renames_seen = 0;  // Renamed calls before it was opened
    std::exception_ptr open_error;
    Sum sum;
    // Summed: the sum is complete, up to `read_error`, raised where the
    // one-thread pass raises it (before chunk `error_chunk`, or the tail
    // when that is the number of full chunks), then `close_error`.
    bool summed = false;
    std::exception_ptr read_error;
    std::uint64_t error_chunk = 0;
    std::exception_ptr close_error;
    // Anything else that ended the sum ahead (out of memory), raised when
    // the job's turn comes as its open's error would be.
    std::exception_ptr failure;
    // Not summed ahead: the open file, for the calling thread to sum, held
    // (counted in held_files_) until the slot is free again.
    std::unique_ptr<File> file;
    // A large file summed ahead: the bytes summed so far, told by its
    // summer after each batch, and how many of them the calling thread has
    // shown on the bar (its own).
    std::atomic<std::uint64_t> progress = 0;
    std::uint64_t shown = 0;
    // The file is held open by a first pass, and handed back to be summed.
    bool handed_back = false;
    // Told by the calling thread: it passes the job over.
    std::atomic<bool> unwanted = false;
    // The sum of a large file was given up after a batch (the run stopped,
    // or the job is not wanted): only the open's outcome counts.
    bool abandoned = false;
  };
  using Ring = WorkRing<Slot>;

  // Who sums a job ahead, which decides what it reads.
  enum class Summer {
    // A worker, or the caller while it waits for one: files up to a few
    // batches, and on a disk that seeks only what is in memory.
    Worker,
    // The caller in a first pass over the sizes, which comes to the files
    // in their order: files that fit a chunk, read as they must be, one at
    // a time in order as a run on one thread reads them (also once the
    // workers have stopped for a disk that seeks).
    FirstPass,
  };

  // What the calling thread does between two batches of a large file it
  // sums ahead: it shows how far the sums have come.
  using BetweenBatches = std::function<void()>;
  // Opens and, if `summer` may, sums job `i` into `slot` on a worker thread
  // (or on the caller's); a file it may not read is left to the job's turn.
  void SumAhead(std::size_t i, Slot& slot, ReadBuffer& buffer, Summer summer,
                const BetweenBatches& between);
  // The sum of the file that `slot` opened, read at offsets (only what is
  // in memory where `seeks`), closed after; a large one tells its progress
  // and is given up when the sums end. False, with nothing summed, for a
  // file that is not in memory on a disk that seeks: it is the caller's.
  bool SumOpened(Slot& slot, File& file, const DigestKind& kind, ReadBuffer& buffer, bool seeks,
                 bool large, const BetweenBatches& between);
  // SumAhead, with anything else it raises kept for the job's turn.
  void SumAheadOrFail(std::size_t i, Slot& slot, ReadBuffer& buffer, Summer summer,
                      const BetweenBatches& between = {});
  // A job wholly on this thread, as a run on one thread does it.
  Sum SumHere(Services& ui, const Job& job, File file);
  // A sum a worker completed, taken on the calling thread, which has shown
  // `slot.shown` of its bytes already.
  static Sum Summed(Services& ui, const Slot& slot);
  // The slot of job `i` back to the ring, with the file it may hold. Under
  // the lock.
  void Free(std::size_t i);
  // Opens the job's file under `name`.
  File Open(const Job& job, const std::string& name);
  // The folder of the file at `path`, held open for the *at calls.
  std::shared_ptr<const Folder> FolderOf(const std::string& path);
  // The folder `way` below `folder`, held open likewise; raises why it
  // cannot be entered.
  std::shared_ptr<const Folder> FolderBelow(const Folder& folder, const std::string& way);
  bool DeviceSeeksCached(std::uint64_t device);

  const Reading reading_;
  const std::vector<Job> jobs_;

  // Under the ring's lock.
  unsigned held_files_ = 0;
  std::set<std::pair<std::uint64_t, std::uint64_t>> renamed_;
  std::map<std::uint64_t, bool> device_seeks_;
  // Large files of a digest that does not combine that a first pass left
  // open, in their order, to be handed back to the workers.
  std::vector<std::size_t> held_large_;
  // The folders that the workers' files lie in, the latest few.
  std::vector<std::pair<std::string, std::shared_ptr<const Folder>>> folders_;
  // Read by the workers as they open a file, without the lock.
  std::atomic<std::uint64_t> renames_ = 0;
  // The sums of large files end after their batch: the run stopped, or
  // the sums are done with.
  std::atomic<bool> quitting_ = false;
  // The caller's: jobs before this one are its past.
  std::size_t taken_ = 0;
  // The folders below the jobs' folders that their names lead through.
  FoldersBelow folders_below_;

  // Last: its threads end before what they use.
  Ring ring_;
};

}  // namespace zk
