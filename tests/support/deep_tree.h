#pragma once

// A chain of folders deeper than the system takes in one path (more than
// PATH_MAX bytes from the top), made and removed one level at a time: the
// path-taking calls of the test's own tools fail on it as the program's
// would without its care.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace zk::test {

class DeepTree {
 public:
  // `levels` folders named `name` below `top`, and a file `file_name`
  // holding `bytes` in the last.
  DeepTree(const std::string& top, int levels, const std::string& name,
           const std::string& file_name, const std::string& bytes)
      : top_(top), levels_(levels), name_(name), file_name_(file_name) {
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && fd >= 0; ++i) {
      if (::mkdirat(fd, name.c_str(), 0755) != 0) throw std::runtime_error("mkdirat failed");
      const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
    }
    if (fd < 0) throw std::runtime_error("cannot enter the tree");
    const int file =
        ::openat(fd, file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::close(fd);
    if (file < 0 || ::write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("cannot write the file");
    ::close(file);
    if (Folder().size() < PATH_MAX) throw std::logic_error("the tree is not deep enough");
  }
  ~DeepTree() {
    const int fd = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    RemoveBelow(fd, 0);
    if (fd >= 0) ::close(fd);
  }
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  // The last folder's path, "/" at its end, and the file's.
  std::string Folder() const {
    std::string path = top_ + "/";
    for (int i = 0; i < levels_; ++i) path += name_ + "/";
    return path;
  }
  std::string File() const { return Folder() + file_name_; }

 private:
  // Removes the chain below `fd`, the folder at `level`, one level at a
  // time. Holds a descriptor per level: a test's tree is a few hundred deep.
  void RemoveBelow(int fd, int level) const {
    if (fd < 0) return;
    if (level == levels_) {
      // The file and whatever a test wrote beside it: files only.
      DIR* dir = ::fdopendir(::dup(fd));
      if (dir == nullptr) return;
      while (const dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
          ::unlinkat(fd, entry->d_name, 0);
      ::closedir(dir);
      return;
    }
    const int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    RemoveBelow(next, level + 1);
    if (next >= 0) ::close(next);
    ::unlinkat(fd, name_.c_str(), AT_REMOVEDIR);
  }

  std::string top_;
  int levels_;
  std::string name_;
  std::string file_name_;
};

}  // namespace zk::test
