#pragma once

// A window that does nothing: what the benchmarks measure is the engine's
// and the functions' own cost, with a pump as cheap as it can be.

#include <cstdint>
#include <optional>
#include <string>

#include "core/services.h"

namespace zk::bench {

class QuietServices : public Services {
 public:
  void ClearLog() override {}
  void SetProgressMax(std::int64_t max) override { max_ = max; }
  std::int64_t ProgressMax() const override { return max_; }
  void SetProgressPosition(std::int64_t position) override { position_ = position; }
  std::int64_t ProgressPosition() const override { return position_; }
  MsgResult MessageDlg(const std::string&, MsgKind, MsgButtons) override { return MsgResult::Ok; }
  void SetOpenDialogTitle(const std::string&) override {}
  void SetOpenDialogFilter(const std::string&) override {}
  void SetOpenDialogFileName(const std::string&) override {}
  std::optional<std::string> ExecuteOpenDialog() override { return std::nullopt; }
  void ProcessMessages() override {}

 protected:
  void AppendLogLine(const std::string&) override {}

 private:
  std::int64_t max_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace zk::bench
