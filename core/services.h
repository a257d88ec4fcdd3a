#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/outcome.h"
#include "core/request.h"

namespace zk {

// The kind of a message box, which gives its title: "警告" or "情報".
enum class MsgKind { Warning, Information };
// The buttons of a message box: OK alone, or Yes and No.
enum class MsgButtons { Ok, YesNo };
// What the user answered. Callers compare with Yes; anything else is no.
enum class MsgResult { Ok, Yes, No, Cancel };

// What a run asks the user to choose a file for.
struct FileChoice {
  std::string title;          // empty: the dialog's own
  std::string pattern;        // the names offered, as a wildcard: "*.avi"
  std::string proposed_name;  // what the name field holds at first
  std::string folder;         // where the dialog opens; empty: the current folder
};

// What a run asks the user to type or pick: a line of text, or one of the
// `choices`.
struct TextQuestion {
  std::string title;                      // empty: the program's name
  std::string text;                       // the question
  std::vector<std::string> choices = {};  // empty: a line of text
};

// The window services through which every function talks to its front end:
// what a run reports (the log, the progress) and what it asks (message
// boxes, the open dialog), and the stop token. What a run works on comes in
// its Request. The window, the command line and the tests each implement
// it; the functions never see which one they have.
//
// A run may work on a thread of its own while its front end stays on
// another. The run calls these from its thread, one call at a time; the
// progress and the stop token are values that the front end reads and sets
// from its own thread at any time (the window polls them a few times a
// second), and a question waits for its answer, which the front end gives
// on its own thread.
class Services {
 public:
  virtual ~Services() = default;

  // --- the log ---
  // Adds text at the end of the log; a text holding CR LF becomes several
  // lines, exactly where the CR LF pairs stand.
  void Log(const std::string& text);
  virtual void ClearLog() = 0;

  // --- the progress bar; its minimum stays 0 ---
  // The values a front end shows: hundreds of bytes of the work at hand in
  // most runs. The run sets them as often as it likes (once per chunk);
  // the front end reads them at a pace of its own.
  virtual void SetProgressMax(std::int64_t max) {
    progress_counts_bytes_.store(true, kRelaxed);
    progress_max_.store(max, kRelaxed);
  }
  std::int64_t ProgressMax() const { return progress_max_.load(kRelaxed); }
  // The bar counts hundreds of bytes from each SetProgressMax on, unless
  // the run says that it counts other things (the records of a repair):
  // the front end then shows no rate in bytes.
  void SetProgressCountsItems() { progress_counts_bytes_.store(false, kRelaxed); }
  bool ProgressCountsBytes() const { return progress_counts_bytes_.load(kRelaxed); }
  virtual void SetProgressPosition(std::int64_t position) {
    progress_position_.store(position, kRelaxed);
  }
  std::int64_t ProgressPosition() const { return progress_position_.load(kRelaxed); }
  void AdvanceProgress(std::int64_t delta) { SetProgressPosition(ProgressPosition() + delta); }

  // --- the count of files ---
  // A run that sums its files one after another says how many of them it
  // has done and how many there are, for the front end's progress line;
  // the bar's values count the bytes. Nothing between runs, and for a run
  // that counts no files.
  struct FileCount {
    std::uint32_t done;
    std::uint32_t total;
  };
  void SetFilesDone(std::size_t done, std::size_t total) {
    const auto clamp = [](std::size_t n) -> std::uint64_t {
      return n > UINT32_MAX ? UINT32_MAX : n;
    };
    files_done_.store(clamp(total) << 32 | clamp(done), kRelaxed);
  }
  void ForgetFileCount() { files_done_.store(0, kRelaxed); }
  std::optional<FileCount> FilesDone() const {
    const std::uint64_t both = files_done_.load(kRelaxed);
    if (both == 0) return std::nullopt;
    return FileCount{static_cast<std::uint32_t>(both), static_cast<std::uint32_t>(both >> 32)};
  }

  // --- the file at hand ---
  // The name of the file the run works on, as the log shows it, for the
  // front end's status line; empty between files and between runs.
  void SetFileAtHand(const std::string& shown_name);
  std::string FileAtHand() const;

  // --- modal boxes ---
  virtual MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) = 0;

  // --- choosing a file ---
  // Asks for a file: the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;

  // --- asking for a text ---
  // The line typed, or the choice picked; nothing when cancelled, as a
  // front end that cannot ask answers.
  virtual std::optional<std::string> AskText(const TextQuestion&) { return std::nullopt; }

  // --- the collection of a drop's files ---
  // While a drop collects its files and walks its folders: how many files
  // it has collected so far, set to 0 when the collection starts and again
  // after every file; nothing once the collection is over, however it
  // ended. Front ends show the count at a pace of their own, apart from the
  // log (which stays the run's report).
  virtual void ShowCollecting(std::size_t files) { collected_.store(files, kRelaxed); }
  virtual void EndCollecting() { collected_.store(kNotCollecting, kRelaxed); }
  std::optional<std::size_t> Collected() const {
    const std::size_t files = collected_.load(kRelaxed);
    if (files == kNotCollecting) return std::nullopt;
    return files;
  }

  // --- what the drop's walk could not read ---
  // Handed over by the dispatch for the length of a run whose function
  // does not name them itself (LeftOut, request.h); the box that ends the
  // run (ShowEndBox) names them in the log first and counts them, and then
  // they are named. Empty between runs.
  std::span<const LeftOut> LeftOutOfRun() const { return left_out_; }
  bool LeftOutNamed() const { return left_out_named_; }
  void SetLeftOutOfRun(std::span<const LeftOut> left_out) {
    left_out_ = left_out;
    left_out_named_ = false;
  }
  void MarkLeftOutNamed() { left_out_named_ = true; }

  // --- the stop token: set by the stop button or a stop signal, from any
  // thread; cleared before every run ---
  std::uint8_t AbortFlag() const { return abort_flag_.load(std::memory_order_acquire); }
  void SetAbortFlag(std::uint8_t value) {
    abort_flag_.store(value ? 1 : 0, std::memory_order_release);
  }
  // Where a run looks at the token: before each file of a run over many
  // files and after each full chunk of a pass over a file's bytes (a pass
  // never stops inside a chunk). Tells whether the run goes on.
  bool GoOn() {
    StopLookedAt();
    return AbortFlag() == 0;
  }

 protected:
  Services() = default;
  // The values come along (a test double is set back by assigning a fresh
  // one); the front ends themselves are never copied.
  Services(const Services& other);
  Services& operator=(const Services& other);

  // One line of the log, without line breaks.
  virtual void AppendLogLine(const std::string& line) = 0;
  // Each time GoOn looks at the token, on the run's thread: a front end
  // that learns of a stop in a way of its own (a signal that the system
  // noted) sets the token here at the latest; a test double counts the
  // looks, to stop a run at a given one.
  virtual void StopLookedAt() {}

 private:
  static constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
  static constexpr std::size_t kNotCollecting = SIZE_MAX;

  std::atomic<std::uint8_t> abort_flag_ = 0;
  std::atomic<std::int64_t> progress_max_ = 100;
  std::atomic<std::int64_t> progress_position_ = 0;
  std::atomic<bool> progress_counts_bytes_ = true;
  std::atomic<std::size_t> collected_ = kNotCollecting;
  // The total in the high half, the files done in the low: one value, so
  // that a front end never reads the one without the other.
  std::atomic<std::uint64_t> files_done_ = 0;
  mutable std::mutex file_at_hand_lock_;
  std::string file_at_hand_;
  std::span<const LeftOut> left_out_;
  bool left_out_named_ = false;
};

}  // namespace zk
