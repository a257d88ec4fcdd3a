#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace zk {

// A buffer that reads land in, its start on a page boundary. The kernel
// copies a file's cached bytes into a buffer that starts 16 bytes past a
// 32-byte boundary (where malloc puts one of this size) several times
// slower than into an aligned one on some processors, and a copy is most
// of what a read of a cached file costs.
struct ReadBufferDelete {
  void operator()(std::uint8_t* bytes) const {
    ::operator delete[](bytes, std::align_val_t{kReadBufferAlignment});
  }
  static constexpr std::size_t kReadBufferAlignment = 4096;
};
using ReadBuffer = std::unique_ptr<std::uint8_t[], ReadBufferDelete>;
ReadBuffer MakeReadBuffer(std::size_t size);

}  // namespace zk
