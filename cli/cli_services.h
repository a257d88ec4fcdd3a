#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/progress_rate.h"
#include "core/services.h"

namespace zk::cli {

// What the window's boxes and dialogs would answer, fixed by the command
// line for the whole run.
struct Answers {
  bool yes = false;                   // the answer to every Yes/No box
  std::optional<std::string> choose;  // the open dialog's pick; none cancels
  // The text typed at a question of a line; none cancels.
  std::optional<std::string> text;
  // The pick at a question of choices, where it is one of them; else the
  // question is cancelled.
  std::optional<std::string> choice;
};

// The window services on a terminal: the log goes to stdout line by line as
// it grows, boxes go to stderr as "TITLE: TEXT", questions are answered
// from Answers, and the progress bar is drawn on stderr when it is a
// terminal. Ctrl-C is the abort button (see InstallSignalHandlers). What
// reaches the terminal passes through TerminalText, so that no text (a
// file name in it) can move the cursor, clear the screen or forge a line.
//
// Where a bar is drawn, a watcher thread of its own, as the window's timer,
// reads the run's progress a few times a second to draw it; the run itself
// never waits for the terminal's bar.
class CliServices : public Services {
 public:
  // keep_log: keep the lines for LogLines (--save-log). Without it a line
  // is written out and forgotten, so a long run's log costs no memory.
  // log_on_terminal: stdout is a terminal, where each line is shown at
  // once; elsewhere (a file, a pipe) lines that come in quick succession
  // go out together, at most a tenth of a second after they were logged
  // while the run goes on, and all before anything on stderr.
  CliServices(Answers answers, bool draw_progress, bool keep_log = false,
              bool log_on_terminal = true);
  ~CliServices() override;
  CliServices(const CliServices&) = delete;
  CliServices& operator=(const CliServices&) = delete;

  // Every line logged since the last ClearLog when they are kept, else none.
  const std::vector<std::string>& LogLines() const { return lines_; }
  // The application's error box for an exception message.
  void ShowErrorBox(const std::string& message);
  // A line of the command line's own on stderr.
  void ShowMessage(const std::string& text);
  // Removes the progress bar from the terminal, if it is shown.
  void EraseProgress();

  void ClearLog() override { lines_.clear(); }
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice&) override { return answers_.choose; }
  std::optional<std::string> AskText(const TextQuestion& question) override;
  // While a drop is collected, the line of the progress bar counts the
  // files instead; it goes when the collection ends.
  void EndCollecting() override;

 protected:
  void AppendLogLine(const std::string& line) override;
  // A stop signal stops the run at its next look at the token.
  void StopLookedAt() override;

 private:
  // The watcher thread, where the bar is drawn: a look at the bar a few
  // times a second until the services end.
  void Watch();
  // Under terminal_lock_.
  void DrawProgress(std::chrono::steady_clock::time_point now);
  void EraseProgressLocked();
  void WriteError(const std::string& line);
  void WriteLine(std::FILE* stream, bool& open, const std::string& line);
  // Under terminal_lock_: writes out the lines that wait in stdout's buffer.
  void FlushLogLocked();

  Answers answers_;
  std::vector<std::string> lines_;
  bool keep_log_;
  bool draw_progress_;

  // The terminal's lines, written by the run and the watcher alike.
  std::mutex terminal_lock_;
  // False once a write to the stream failed: its reader has gone.
  bool stdout_open_ = true;
  bool stderr_open_ = true;
  bool progress_shown_ = false;
  bool log_on_terminal_;
  // Lines wait in stdout's buffer since the last write to it.
  bool log_waits_ = false;
  std::chrono::steady_clock::time_point log_written_;
  ProgressRate rate_;

  std::mutex watch_lock_;
  std::condition_variable watch_wake_;
  bool ending_ = false;  // under watch_lock_
  // Last: it ends before what it uses.
  std::thread watcher_;
};

// The progress bar's line on a terminal, `position` of `max` (0 <= position
// <= max, 0 < max): the bar, the percentage, the end of the name of the
// file at hand and, on long work, the rate and the time left.
std::string BarLine(std::int64_t position, std::int64_t max, const std::string& file_at_hand,
                    const std::optional<ProgressRate::Estimate>& estimate, bool counts_bytes);

// A text as the terminal shows it: its lines, each ended by LF (where the
// text has CR LF or LF), every other control character as "\xHH", as the
// log shows names (LogName).
std::string TerminalText(const std::string& text);

// Makes Ctrl-C the abort button, and SIGTERM and SIGHUP with it
// (InstallStopSignals): the first one sets the stop token of the running
// services at the run's next look at it (between two files, after a
// chunk); a second one of the kind ends the process the usual way.
// A closed standard output or error ends nothing: the output is lost, the
// run goes on (CliServices).
void InstallSignalHandlers();

}  // namespace zk::cli
