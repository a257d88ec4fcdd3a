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
  std::vector<std::string> lines;            // the log
  std::vector<Box> boxes;                    // message boxes shown
  std::vector<FileChoice> dialogs;           // every file the run asked for
  std::vector<TextQuestion> text_questions;  // every text the run asked for
  std::vector<std::int64_t> positions;       // every position set
  int stop_looks = 0;                        // every look at the stop token (Services::GoOn)
  int clear_calls = 0;
  std::vector<std::size_t> collecting;  // every count of collected files shown
  int end_collecting_calls = 0;

  // --- the script ---
  std::deque<MsgResult> box_answers;  // then: Ok, or unscripted_answer to a question
  MsgResult unscripted_answer = MsgResult::No;
  std::deque<std::optional<std::string>> dialog_answers;  // empty: cancel
  std::deque<std::optional<std::string>> text_answers;    // empty: cancel
  int abort_at_look = 0;  // sets the stop token at this look (1-based)
  // Sets the stop token as the log gets this line (1-based): a point that
  // a run on one thread and on several reach alike.
  std::size_t abort_at_line = 0;
  // Records no log line and no position, for runs that measure speed or
  // run millions of times.
  bool quiet = false;

  // --- Services ---
  void ClearLog() override {
    lines.clear();
    ++clear_calls;
  }
  void SetProgressPosition(std::int64_t position) override {
    Services::SetProgressPosition(position);
    if (!quiet) positions.push_back(position);
  }
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override {
    boxes.push_back({text, kind, buttons});
    if (!box_answers.empty()) {
      MsgResult answer = box_answers.front();
      box_answers.pop_front();
      return answer;
    }
    return buttons == MsgButtons::Ok ? MsgResult::Ok : unscripted_answer;
  }
  std::optional<std::string> AskText(const TextQuestion& question) override {
    text_questions.push_back(question);
    if (text_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = text_answers.front();
    text_answers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFile(const FileChoice& choice) override {
    dialogs.push_back(choice);
    if (dialog_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }
  void ShowCollecting(std::size_t files) override {
    Services::ShowCollecting(files);
    if (!quiet) collecting.push_back(files);
  }
  void EndCollecting() override {
    Services::EndCollecting();
    ++end_collecting_calls;
  }

  // True when some log line equals `line`.
  bool Logged(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

 protected:
  void AppendLogLine(const std::string& line) override {
    if (quiet) return;
    lines.push_back(line);
    if (abort_at_line > 0 && lines.size() == abort_at_line) SetAbortFlag(1);
  }
  void StopLookedAt() override {
    ++stop_looks;
    if (abort_at_look > 0 && stop_looks == abort_at_look) SetAbortFlag(1);
  }
};

}  // namespace zk::test
