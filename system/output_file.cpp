/*
 * Makes and recognises temporary names from one shared prefix, alphabet and length; the check
 * takes a bare file name, without the folder.
 */
#include "system/output_file.h"

#include <cstring>

#include "system/path.h"

namespace zk {

namespace {

constexpr char kTemporaryPrefix[] = ".zkzk-part-";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 6;

}  // namespace

bool IsOutputTemporaryName(const std::string& name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1;
  if (name.size() != prefix + kRandomLetters || name.compare(0, prefix, kTemporaryPrefix) != 0)
    return false;
  // strchr also finds the terminating zero of kLetters, so a NUL inside the name is refused
  // separately.
  for (std::size_t i = prefix; i < name.size(); ++i)
    if (name[i] == '\0' || std::strchr(kLetters, name[i]) == nullptr) return false;
  return true;
}

std::string OutputTemporaryName(const std::string& final_path, std::uint64_t random_bits) {
  std::string name = ExtractFileDir(final_path) + kTemporaryPrefix;
  // Base-62 digits, lowest first: 63 gives "bbaaaa". The 62 must match kLetters.
  for (std::size_t i = 0; i < kRandomLetters; ++i, random_bits /= 62)
    name += kLetters[random_bits % 62];
  return name;
}

}  // namespace zk
