#pragma once

// What the fuzz targets share: a window that shows nothing but can be
// scripted (the answer to questions, the abort button at a given pump), and
// the check that turns a broken invariant into a crash libFuzzer reports.

#include <cstdint>
#include <optional>
#include <string>

#include "core/services.h"

namespace zk::fuzz {

// A broken invariant: libFuzzer keeps the input that led here.
inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

class FuzzServices : public Services {
 public:
  // --- the script ---
  bool answer_yes = false;  // the answer to every Yes/No box
  int abort_at_pump = 0;    // the pump (1-based) at which the abort button is hit; 0 never

  // --- what happened ---
  int pumps = 0;
  int boxes = 0;

  void ClearLog() override {}
  void SetProgressMax(std::int64_t max) override { max_ = max; }
  std::int64_t ProgressMax() const override { return max_; }
  void SetProgressPosition(std::int64_t position) override { position_ = position; }
  std::int64_t ProgressPosition() const override { return position_; }
  MsgResult MessageDlg(const std::string&, MsgKind, MsgButtons buttons) override {
    ++boxes;
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    return answer_yes ? MsgResult::Yes : MsgResult::No;
  }
  std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
  void ProcessMessages() override {
    if (++pumps == abort_at_pump) SetAbortFlag(1);
  }

 protected:
  // Every line must stay one line: a name that could break it is escaped.
  void AppendLogLine(const std::string& line) override {
    Require(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
  }

 private:
  std::int64_t max_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace zk::fuzz
