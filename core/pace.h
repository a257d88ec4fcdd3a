#pragma once

// The pace at which long work keeps the window alive, the same in every
// function: the event pump runs before each file of a run over many files
// and before each full chunk of a pass over a file's bytes; the progress bar
// counts hundreds of bytes; the stop button is read after each full chunk
// and before each file. A flag set while a chunk is worked on lets that
// chunk end: a pass never stops in the middle of a chunk.

#include <cstddef>

#include "core/services.h"

namespace zk {

// The chunk of a pass over a file's bytes: a block of the block repair.
inline constexpr std::size_t kPaceChunk = 65536;

// Before the next file of a run over many: handles the window's events
// (small files never reach the pump inside a pass) and tells whether the run
// goes on.
inline bool GoOnWithNextFile(Services& ui) {
  ui.ProcessMessages();
  return ui.AbortFlag() == 0;
}

// Before a chunk of `n` bytes of a pass: a full chunk pumps the window.
inline void BeforeChunk(Services& ui, std::size_t n) {
  if (n == kPaceChunk) ui.ProcessMessages();
}

// After a chunk of `n` bytes: the bar moves by its hundreds of bytes (a last,
// partial chunk of fewer than 100 moves it by none), and after a full chunk
// the stop button is read. Tells whether the pass goes on.
inline bool AfterChunk(Services& ui, std::size_t n) {
  if (n >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(n / 100));
  return !(n == kPaceChunk && ui.AbortFlag() != 0);
}

}  // namespace zk
