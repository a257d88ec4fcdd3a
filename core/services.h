#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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

// The window services through which every function talks to its front end:
// what a run reports (the log, the progress bar) and what it asks (message
// boxes, the open dialog), the event pump and the abort flag. What a run
// works on comes in its Request. The window, the command line and the tests
// each implement it; the functions never see which one they have.
class Services {
 public:
  virtual ~Services() = default;

  // --- the log ---
  // Adds text at the end of the log; a text holding CR LF becomes several
  // lines, exactly where the CR LF pairs stand.
  void Log(const std::string& text);
  virtual void ClearLog() = 0;

  // --- the progress bar; its minimum stays 0 ---
  virtual void SetProgressMax(std::int64_t max) = 0;
  virtual std::int64_t ProgressMax() const = 0;
  virtual void SetProgressPosition(std::int64_t position) = 0;
  virtual std::int64_t ProgressPosition() const = 0;
  void AdvanceProgress(std::int64_t delta) { SetProgressPosition(ProgressPosition() + delta); }

  // --- modal boxes ---
  virtual MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) = 0;

  // --- choosing a file ---
  // Asks for a file: the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;

  // --- the collection of a drop's files ---
  // While a drop collects its files and walks its folders: how many files
  // it has collected so far, called with 0 when the collection starts and
  // again after every file, so implementations must make a repeated call
  // cheap and show the number at a pace of their own, apart from the log
  // (which stays the run's report). EndCollecting takes the number away
  // when the collection is over, however it ended. Front ends that show
  // nothing keep these as they are.
  virtual void ShowCollecting(std::size_t files) { static_cast<void>(files); }
  virtual void EndCollecting() {}

  // --- the event pump ---
  // Handles pending window events. Called once per 64 KiB chunk inside the
  // checksum loops, so implementations must make a repeated call cheap.
  virtual void ProcessMessages() = 0;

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

  // --- the abort flag: set by the stop button, cleared before every run ---
  std::uint8_t AbortFlag() const { return abort_flag_; }
  void SetAbortFlag(std::uint8_t value) { abort_flag_ = value ? 1 : 0; }

 protected:
  // One line of the log, without line breaks.
  virtual void AppendLogLine(const std::string& line) = 0;

 private:
  std::uint8_t abort_flag_ = 0;
  std::span<const LeftOut> left_out_;
  bool left_out_named_ = false;
};

}  // namespace zk
