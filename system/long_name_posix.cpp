#include "system/long_name_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace zk {

ReachedName::ReachedName(int at, const std::string& name) : folder_(at), name_(name.c_str()) {
  if (name.size() < PATH_MAX) return;
  std::string::size_type from = 0;
  while (name.size() - from >= PATH_MAX) {
    // The longest stretch of whole folder names that the system takes; a
    // leading "/" is a stretch of its own, the root.
    std::string::size_type cut = name.rfind('/', from + PATH_MAX - 2);
    if (cut == std::string::npos || cut < from) {
      error_ = ENAMETOOLONG;  // one name longer than any the system holds
      break;
    }
    const std::string stretch = cut == from ? std::string("/") : name.substr(from, cut - from);
    int next;
    do {
      next = ::openat(folder_, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (next < 0 && errno == EINTR);
    if (next < 0) {
      error_ = errno;
      break;
    }
    if (owned_ >= 0) ::close(owned_);
    owned_ = next;
    folder_ = next;
    from = name.find_first_not_of('/', cut);
    if (from == std::string::npos) from = name.size();
  }
  rest_ = from < name.size() ? name.substr(from) : std::string(".");
  name_ = rest_.c_str();
}

ReachedName::~ReachedName() {
  if (owned_ >= 0) ::close(owned_);
}

}  // namespace zk
