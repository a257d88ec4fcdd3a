#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/outcome.h"

namespace zk {

// The CRC width that CRCset selects.
enum class CrcWidth { Crc16 = 16, Crc32 = 32 };
// The unit of the size put into dummy file names (sizelist).
enum class SizeUnit { Byte, KB, MB };
// How dummy files are named: prefix + file name + " (" + size + ")" +
// extension.
struct DummyNaming {
  std::string prefix;              // hededit
  std::string extension = ".txt";  // extedit
  SizeUnit unit = SizeUnit::Byte;  // sizelist
};

// mtWarning ("警告") and mtInformation ("情報").
enum class MsgKind { Warning, Information };
// mbOK, or mbYes with mbNo.
enum class MsgButtons { Ok, YesNo };
// What the user answered. Callers compare with Yes; anything else is no.
enum class MsgResult { Ok, Yes, No, Cancel };

// The window services through which every function talks to its front end:
// the log, the progress bar, message boxes, the open dialog, the event pump,
// the abort flag and the option controls. The window, the command line and
// the tests each implement it; the functions never see which one they have.
class Services {
 public:
  virtual ~Services() = default;

  // --- log (Memo1) ---
  // Adds text at the end of the log; a text holding CR LF becomes several
  // lines, exactly where the CR LF pairs stand.
  void Log(const std::string& text);
  virtual void ClearLog() = 0;

  // --- progress bar (ProgressBar1); the minimum stays 0 ---
  virtual void SetProgressMax(std::int64_t max) = 0;
  virtual std::int64_t ProgressMax() const = 0;
  virtual void SetProgressPosition(std::int64_t position) = 0;
  virtual std::int64_t ProgressPosition() const = 0;
  void AdvanceProgress(std::int64_t delta) { SetProgressPosition(ProgressPosition() + delta); }

  // --- modal boxes ---
  virtual MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) = 0;

  // --- OpenDialog1: its settings keep their values between uses ---
  virtual void SetOpenDialogTitle(const std::string& title) = 0;
  // Pairs of description and mask, all separated by vertical bars.
  virtual void SetOpenDialogFilter(const std::string& filter) = 0;
  virtual void SetOpenDialogFileName(const std::string& file_name) = 0;
  // Runs the dialog: the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> ExecuteOpenDialog() = 0;

  // --- Application.ProcessMessages ---
  // Handles pending window events. Called once per 64 KiB chunk inside the
  // checksum loops, so implementations must make a repeated call cheap.
  virtual void ProcessMessages() = 0;

  // --- AbortFlag: set by the abort button, cleared before every dispatch ---
  std::uint8_t AbortFlag() const { return abort_flag_; }
  void SetAbortFlag(std::uint8_t value) { abort_flag_ = value ? 1 : 0; }

  // --- options, read at the moment a function asks, since the user may
  // change them while a function runs ---
  virtual CrcWidth SelectedCrcWidth() const = 0;       // CRCset, 32 at start
  virtual std::uint32_t CutSizeKib() const = 0;        // cutsize, 256 at start
  virtual DummyNaming DummyNamingOptions() const = 0;  // hededit, extedit, sizelist

 protected:
  // One line of the log, without line breaks.
  virtual void AppendLogLine(const std::string& line) = 0;

 private:
  std::uint8_t abort_flag_ = 0;
};

}  // namespace zk
