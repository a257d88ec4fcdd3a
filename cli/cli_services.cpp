#include "cli/cli_services.h"

#include <cstdio>
#include <utility>

#include "core/text.h"
#include "system/error.h"
#include "system/log_name.h"
#include "system/stop_signals.h"
#include "system/translate.h"

namespace zk::cli {

namespace {

// Pump calls between looks at the clock. A pump comes once per 64 KiB
// chunk, so this is a look every 512 KiB: often enough for a smooth bar,
// rare enough to cost nothing per chunk.
constexpr unsigned kPumpsPerClockLook = 8;
// At most five redraws a second.
constexpr std::chrono::milliseconds kRedrawInterval(200);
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
      last_draw_(std::chrono::steady_clock::now()) {}

void CliServices::AppendLogLine(const std::string& line) {
  EraseProgress();
  if (keep_log_) lines_.push_back(line);
  WriteLine(stdout, stdout_open_, LogName(line));
}

void CliServices::WriteError(const std::string& line) {
  EraseProgress();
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

void CliServices::ProcessMessages() {
  if (StopRequested()) SetAbortFlag(1);
  if (!draw_progress_ || ++pump_calls_ % kPumpsPerClockLook != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  DrawProgress();
}

void CliServices::ShowCollecting(std::size_t files) {
  collecting_ = true;
  collected_files_ = files;
}

void CliServices::EndCollecting() {
  collecting_ = false;
  EraseProgress();
}

void CliServices::DrawProgress() {
  if (collecting_) {
    const std::string count =
        "\r" + Fill(Tr("Collecting files: {0}"), {SizeText(collected_files_)}) + "\033[K";
    std::fwrite(count.data(), 1, count.size(), stderr);
    std::fflush(stderr);
    progress_shown_ = true;
    return;
  }
  if (progress_max_ <= 0) return;
  std::int64_t position = progress_position_;
  if (position < 0) position = 0;
  if (position > progress_max_) position = progress_max_;
  const int filled = static_cast<int>(position * kBarWidth / progress_max_);
  const int percent = static_cast<int>(position * 100 / progress_max_);
  std::string bar = "\r[";
  bar.append(filled, '#');
  bar.append(kBarWidth - filled, '.');
  bar += "] " + std::to_string(percent) + "%";
  std::fwrite(bar.data(), 1, bar.size(), stderr);
  std::fflush(stderr);
  progress_shown_ = true;
}

void CliServices::EraseProgress() {
  if (!progress_shown_) return;
  // Back to the line's start and clear to its end.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress_shown_ = false;
}

void InstallSignalHandlers() { InstallStopSignals(); }

}  // namespace zk::cli
