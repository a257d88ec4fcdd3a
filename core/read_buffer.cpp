/*
 * Allocates page-aligned read buffers, which ReadBufferDelete must free with the same alignment.
 */
#include "core/read_buffer.h"

namespace zk {

ReadBuffer MakeReadBuffer(std::size_t size) {
  return ReadBuffer(static_cast<std::uint8_t*>(
      ::operator new[](size, std::align_val_t{ReadBufferDelete::kReadBufferAlignment})));
}

}  // namespace zk
