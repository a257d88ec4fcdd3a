#include "cli/cli_services.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/text.h"
#include "system/error.h"
#include "system/log_name.h"
#include "system/stop_signals.h"
#include "system/translate.h"

namespace zk::cli {

namespace {

// The watcher's looks at the signals and the bar: five a second, as fast
// as a changing bar is read, and a stop within a fifth of a second.
constexpr std::chrono::milliseconds kWatchInterval(200);
constexpr int kBarWidth = 40;

std::string TitleOf(MsgKind kind) { return kind == MsgKind::Warning ? Tr("警告") : Tr("情報"); }

}  // namespace

std::string TerminalText(const std::string& text) {
  std::string out;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    out += LogName(line);
    if (end == std::string::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

CliServices::CliServices(Answers answers, bool draw_progress, bool keep_log)
    : answers_(std::move(answers)),
      keep_log_(keep_log),
      draw_progress_(draw_progress),
      watcher_([this] { Watch(); }) {}

CliServices::~CliServices() {
  {
    const std::lock_guard lock(watch_lock_);
    ending_ = true;
  }
  watch_wake_.notify_all();
  watcher_.join();
}

void CliServices::Watch() {
  std::unique_lock lock(watch_lock_);
  while (!watch_wake_.wait_for(lock, kWatchInterval, [this] { return ending_; })) {
    if (StopRequested()) SetAbortFlag(1);
    if (!draw_progress_) continue;
    const std::lock_guard terminal(terminal_lock_);
    DrawProgress(std::chrono::steady_clock::now());
  }
}

void CliServices::StopLookedAt() {
  if (StopRequested()) SetAbortFlag(1);
}

void CliServices::AppendLogLine(const std::string& line) {
  if (keep_log_) lines_.push_back(line);
  const std::lock_guard lock(terminal_lock_);
  EraseProgressLocked();
  WriteLine(stdout, stdout_open_, LogName(line));
}

void CliServices::WriteError(const std::string& line) {
  const std::lock_guard lock(terminal_lock_);
  EraseProgressLocked();
  if (stdout_open_ && std::fflush(stdout) != 0) stdout_open_ = false;
  WriteLine(stderr, stderr_open_, line);
}

void CliServices::WriteLine(std::FILE* stream, bool& open, const std::string& line) {
  if (!open) return;
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  // Shown as soon as it is added, also when the stream is a pipe. A stream
  // whose reader has gone (EPIPE) or that fails otherwise takes nothing
  // more: what it cannot show is lost, and the run goes on.
  if (std::fflush(stream) != 0 || std::ferror(stream)) open = false;
}

MsgResult CliServices::MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) {
  WriteError(TitleOf(kind) + ": " + TerminalText(text));
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  return answers_.yes ? MsgResult::Yes : MsgResult::No;
}

void CliServices::ShowErrorBox(const std::string& message) {
  WriteError(std::string(kAppTitle) + ": " + TerminalText(ErrorBoxText(message)));
}

void CliServices::ShowMessage(const std::string& text) { WriteError(TerminalText(text)); }

void CliServices::EndCollecting() {
  Services::EndCollecting();
  EraseProgress();
}

void CliServices::DrawProgress(std::chrono::steady_clock::time_point now) {
  if (const std::optional<std::size_t> collected = Collected()) {
    const std::string count =
        "\r" + Fill(Tr("Collecting files: {0}"), {SizeText(*collected)}) + "\033[K";
    std::fwrite(count.data(), 1, count.size(), stderr);
    std::fflush(stderr);
    progress_shown_ = true;
    rate_.Reset();
    return;
  }
  const std::int64_t max = ProgressMax();
  if (max <= 0) return;
  const std::int64_t position = std::clamp<std::int64_t>(ProgressPosition(), 0, max);
  rate_.Look(now, position, max);
  const int filled = static_cast<int>(position * kBarWidth / max);
  const int percent = static_cast<int>(position * 100 / max);
  std::string bar = "\r[";
  bar.append(filled, '#');
  bar.append(kBarWidth - filled, '.');
  bar += "] " + std::to_string(percent) + "%";
  if (const std::optional<ProgressRate::Estimate> estimate = rate_.Current())
    bar += "  " + EstimateText(*estimate, ProgressCountsBytes());
  bar += "\033[K";
  std::fwrite(bar.data(), 1, bar.size(), stderr);
  std::fflush(stderr);
  progress_shown_ = true;
}

void CliServices::EraseProgress() {
  const std::lock_guard lock(terminal_lock_);
  EraseProgressLocked();
}

void CliServices::EraseProgressLocked() {
  if (!progress_shown_) return;
  // Back to the line's start and clear to its end.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_shown_ = false;
}

void InstallSignalHandlers() { InstallStopSignals(); }

}  // namespace zk::cli
