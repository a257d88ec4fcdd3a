#pragma once

#include <optional>

#include "core/outcome.h"
#include "crclist/crc_list.h"
#include "crclist/verification.h"
#include "crctag/name_crc_tags.h"

namespace zk {

// How a run ended, with the result values of the functions that yield one:
// what a front end keeps of its latest run, to save it.
struct RunResult {
  Outcome outcome = Outcome::Done;
  // The CRC list function: the list it made, also when stopped.
  std::optional<CrcList> list = std::nullopt;
  // The verification: the marks of every list it checked.
  std::optional<Verification> verification = std::nullopt;
  // The check of the tags in file names: every tagged file with its mark.
  std::optional<TagCheck> tag_check = std::nullopt;
};

}  // namespace zk
