#pragma once

#include <span>

#include "core/services.h"
#include "shell/drop_intake.h"

namespace zk {

// What a front end keeps between drops: the drop list.
struct Session {
  DropList drop;
};

// The functions of the selector fsel, by index: the row numbers of
// FunctionTable().
enum FselIndex {
  kFselZkzk = 0,
  kFselCrcList = 1,
  kFselCrcVerify = 2,
  kFselTag = 3,
  kFselCheckTags = 4,
  kFselUntag = 5,
  kFselCut = 6,
  kFselDummy = 7,
};
inline constexpr int kFselCount = 8;

// The option controls that a function reads, and so the ones the window
// shows while it is selected.
enum OptionControls : unsigned {
  kNoOptions = 0,
  kCrcWidthOption = 1u << 0,  // CRCset
  kCutSizeOption = 1u << 1,   // cutsize with its unit label
  kDummyOptions = 1u << 2,    // hededit, sizelist, extedit
};

// One function of the program: everything the front ends show of it and
// what runs it. Adding a function is one row here and one folder.
struct FunctionRow {
  const char* cli_name;   // the command line's name for it
  const char* item_text;  // the item of fsel
  // The command line's help: what it does, lines joined by "\n".
  const char* cli_help;
  // Works on one collected file alone: refused unless the drop collected
  // exactly one.
  bool single_file;
  unsigned options;  // OptionControls
  // What the log's save dialog proposes while the function is selected.
  const char* save_suffix;
  int save_filter_index;  // 1-based, as the filter's pairs count
  Outcome (*run)(Services& ui, Session& session);
};

// The rows in fsel order; row i is fsel item i.
std::span<const FunctionRow> FunctionTable();

}  // namespace zk
