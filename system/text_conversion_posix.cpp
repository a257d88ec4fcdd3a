/*
 * Converts text through iconv. ConvertText picks the converter for the pair, which is opened at a
 * thread's first use of that pair and closed when the thread ends. No two threads share a
 * descriptor, so its state needs no lock. Text whose two encodings are equal is copied without a
 * check of its bytes.
 */
#include <errno.h>
#include <iconv.h>

#include "system/text_conversion.h"

namespace zk {

namespace {

// An iconv descriptor kept for the life of the thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> Convert(std::string_view in) {
    // A failed open is not tried again: this thread's converter then gives nothing on every call.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // An earlier call may have given up in the middle of its text, and its state must not reach
    // this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    while (src_left > 0) {
      if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
        // iconv has already moved src and dst past what it converted, so the loop goes on from
        // there. Resizing may move the buffer, so dst is worked out again from the bytes used.
        if (errno == E2BIG) {
          std::size_t used = out.size() - dst_left;
          out.resize(out.size() * 2);
          dst = out.data() + used;
          dst_left = out.size() - used;
          continue;
        }
        return std::nullopt;  // EILSEQ or EINVAL: no form on the other side
      }
    }
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1))
      return std::nullopt;
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> ConvertText(std::string_view text, Encoding from, Encoding to) {
  if (from == to) return std::string(text);
  if (from == Encoding::Utf8 && to == Encoding::Cp932) {
    thread_local Converter to_cp932("CP932", "UTF-8");
    return to_cp932.Convert(text);
  }
  if (to != Encoding::Utf8) return std::nullopt;
  switch (from) {
    case Encoding::Cp932: {
      thread_local Converter from_cp932("UTF-8", "CP932");
      return from_cp932.Convert(text);
    }
    case Encoding::Utf16Le: {
      thread_local Converter from_utf16le("UTF-8", "UTF-16LE");
      return from_utf16le.Convert(text);
    }
    case Encoding::Utf16Be: {
      thread_local Converter from_utf16be("UTF-8", "UTF-16BE");
      return from_utf16be.Convert(text);
    }
    case Encoding::Utf8:
      break;
  }
  return std::nullopt;
}

}  // namespace zk
