#include "core/services.h"

namespace zk {

void Services::Log(const std::string& text) {
  // Only CR LF pairs break the text; a lone CR or LF stays in its line, as
  // in the log control of the original window.
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find("\r\n", start);
    if (end == std::string::npos) {
      AppendLogLine(text.substr(start));
      return;
    }
    AppendLogLine(text.substr(start, end - start));
    start = end + 2;
  }
}

Services::Services(const Services& other) { *this = other; }

Services& Services::operator=(const Services& other) {
  if (this == &other) return *this;
  abort_flag_.store(other.abort_flag_.load());
  progress_max_.store(other.progress_max_.load());
  progress_position_.store(other.progress_position_.load());
  progress_counts_bytes_.store(other.progress_counts_bytes_.load());
  collected_.store(other.collected_.load());
  files_done_.store(other.files_done_.load());
  SetFileAtHand(other.FileAtHand());
  left_out_ = other.left_out_;
  left_out_named_ = other.left_out_named_;
  return *this;
}

void Services::SetFileAtHand(const std::string& shown_name) {
  const std::lock_guard lock(file_at_hand_lock_);
  file_at_hand_ = shown_name;
}

std::string Services::FileAtHand() const {
  const std::lock_guard lock(file_at_hand_lock_);
  return file_at_hand_;
}

}  // namespace zk
