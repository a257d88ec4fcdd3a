#include "cli/cli_services.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "system/error.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/stop_signals.h"
#include "system/translate.h"

namespace zk::cli {

namespace {

// The watcher's looks at the bar: five a second, as fast as a changing bar
// is read.
constexpr std::chrono::milliseconds kWatchInterval(200);
constexpr int kBarWidth = 40;

// The file at hand on the bar's line takes at most this many columns.
constexpr std::size_t kNameColumns = 24;

// The end of a file's name, as much as fits `columns` (a cut one begins
// with "..."), every control character escaped.
std::string NameForBar(const std::string& path, std::size_t columns) {
  const std::string name = LogName(ExtractFileName(path));
  if (Cp932Width(name) <= columns) return name;
  // Whole characters from the end, while they fit beside the dots.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < name.size();) {
    starts.push_back(at);
    const std::size_t length = ValidSequenceAt(name, at);
    at += length == 0 ? 1 : length;
  }
  std::size_t from = name.size();
  std::size_t width = 3;
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const std::size_t w = Cp932Width(name.substr(*it, from - *it));
    if (width + w > columns) break;
    width += w;
    from = *it;
  }
  return "..." + name.substr(from);
}

std::string TitleOf(MsgKind kind) { return kind == MsgKind::Warning ? Tr("警告") : Tr("情報"); }

}  // namespace

std::string BarLine(std::int64_t position, std::int64_t max, const std::string& file_at_hand,
                    const std::optional<ProgressRate::Estimate>& estimate, bool counts_bytes) {
  const int filled = static_cast<int>(position * kBarWidth / max);
  const int percent = static_cast<int>(position * 100 / max);
  std::string bar = "[";
  bar.append(filled, '#');
  bar.append(kBarWidth - filled, '.');
  bar += "] " + std::to_string(percent) + "%";
  if (!file_at_hand.empty()) bar += "  " + NameForBar(file_at_hand, kNameColumns);
  if (estimate) bar += "  " + EstimateText(*estimate, counts_bytes);
  return bar;
}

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

CliServices::CliServices(Answers answers, bool draw_progress, bool keep_log, bool log_on_terminal)
    : answers_(std::move(answers)),
      keep_log_(keep_log),
      draw_progress_(draw_progress),
      log_on_terminal_(log_on_terminal),
      // Only a bar needs watching: a stop signal reaches the run at its
      // next look at the token (StopLookedAt).
      watcher_(draw_progress ? std::thread([this] { Watch(); }) : std::thread()) {}

CliServices::~CliServices() {
  {
    const std::lock_guard lock(watch_lock_);
    ending_ = true;
  }
  watch_wake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  const std::lock_guard lock(terminal_lock_);
  FlushLogLocked();
}

void CliServices::Watch() {
  std::unique_lock lock(watch_lock_);
  while (!watch_wake_.wait_for(lock, kWatchInterval, [this] { return ending_; })) {
    const std::lock_guard terminal(terminal_lock_);
    DrawProgress(std::chrono::steady_clock::now());
  }
}

namespace {

// How long a line may wait in stdout's buffer for more lines to go out
// with, where stdout is no terminal: a write per line would cost a run
// over many small files as much as reading them.
constexpr std::chrono::milliseconds kLogWait{100};

}  // namespace

void CliServices::StopLookedAt() {
  if (StopRequested()) SetAbortFlag(1);
  // The run looks at the token before each file and after each chunk: a
  // line that waits goes out soon also when no line follows it.
  if (log_waits_ && std::chrono::steady_clock::now() - log_written_ >= kLogWait) {
    const std::lock_guard lock(terminal_lock_);
    FlushLogLocked();
  }
}

void CliServices::AppendLogLine(const std::string& line) {
  if (keep_log_) lines_.push_back(line);
  const std::lock_guard lock(terminal_lock_);
  EraseProgressLocked();
  if (log_on_terminal_) {
    WriteLine(stdout, stdout_open_, LogName(line));
    return;
  }
  if (!stdout_open_) return;
  const std::string shown = LogName(line);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
  if (std::ferror(stdout)) stdout_open_ = false;
  if (!log_waits_) {
    log_waits_ = true;
    log_written_ = std::chrono::steady_clock::now();
  } else if (std::chrono::steady_clock::now() - log_written_ >= kLogWait) {
    FlushLogLocked();
  }
}

void CliServices::FlushLogLocked() {
  log_waits_ = false;
  if (stdout_open_ && (std::fflush(stdout) != 0 || std::ferror(stdout))) stdout_open_ = false;
}

void CliServices::WriteError(const std::string& line) {
  const std::lock_guard lock(terminal_lock_);
  EraseProgressLocked();
  FlushLogLocked();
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
  const std::string bar =
      "\r" + BarLine(position, max, FileAtHand(), rate_.Current(), ProgressCountsBytes()) +
      "\033[K";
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

std::optional<std::string> CliServices::AskText(const TextQuestion& question) {
  if (question.choices.empty()) return answers_.text;
  const auto& choices = question.choices;
  if (answers_.choice &&
      std::find(choices.begin(), choices.end(), *answers_.choice) != choices.end())
    return answers_.choice;
  return std::nullopt;
}

}  // namespace zk::cli
