#pragma once

// The one stand-in for the window, shared by the tests, the fuzz targets and
// the benchmarks: records what a function shows and answers boxes and
// dialogs from a script prepared beforehand.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/services.h"

namespace zk::test {

class FakeServices : public Services {
 public:
  struct Box {
    std::string text;
    MsgKind kind;
    MsgButtons buttons;
  };

  // --- what happened ---
  std::vector<std::string> lines;       // the log
  std::vector<Box> boxes;               // message boxes shown
  std::vector<FileChoice> dialogs;      // every file the run asked for
  std::vector<std::int64_t> positions;  // every position set
  int pump_calls = 0;
  int clear_calls = 0;
  std::vector<std::size_t> collecting;  // every count of collected files shown
  int end_collecting_calls = 0;

  // --- the script ---
  std::deque<MsgResult> box_answers;  // then: Ok, or unscripted_answer to a question
  MsgResult unscripted_answer = MsgResult::No;
  std::deque<std::optional<std::string>> dialog_answers;  // empty: cancel
  int abort_at_pump = 0;                                  // set AbortFlag at this call (1-based)
  // Records no log line and no position, for runs that measure speed or
  // run millions of times.
  bool quiet = false;

  // --- Services ---
  void ClearLog() override {
    lines.clear();
    ++clear_calls;
  }
  void SetProgressMax(std::int64_t max) override { max_ = max; }
  std::int64_t ProgressMax() const override { return max_; }
  void SetProgressPosition(std::int64_t position) override {
    position_ = position;
    if (!quiet) positions.push_back(position);
  }
  std::int64_t ProgressPosition() const override { return position_; }
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override {
    boxes.push_back({text, kind, buttons});
    if (!box_answers.empty()) {
      MsgResult answer = box_answers.front();
      box_answers.pop_front();
      return answer;
    }
    return buttons == MsgButtons::Ok ? MsgResult::Ok : unscripted_answer;
  }
  std::optional<std::string> ChooseFile(const FileChoice& choice) override {
    dialogs.push_back(choice);
    if (dialog_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }
  void ShowCollecting(std::size_t files) override {
    if (!quiet) collecting.push_back(files);
  }
  void EndCollecting() override { ++end_collecting_calls; }
  void ProcessMessages() override {
    ++pump_calls;
    if (abort_at_pump > 0 && pump_calls == abort_at_pump) SetAbortFlag(1);
  }

  // True when some log line equals `line`.
  bool Logged(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

 protected:
  void AppendLogLine(const std::string& line) override {
    if (!quiet) lines.push_back(line);
  }

 private:
  std::int64_t max_ = 100;
  std::int64_t position_ = 0;
};

}  // namespace zk::test
