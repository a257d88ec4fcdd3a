#pragma once

#include <string>
#include <vector>

#include "core/option.h"
#include "core/reading.h"

namespace zk {

// One run of a function: everything it works on, handed over whole, so that
// nothing of a run lives in the process between runs.
struct Request {
  // The collected files, in collection order, as the front end named them.
  std::vector<std::string> files;
  // The folder that the run's files are named from: the dropped folder
  // when one folder was dropped, else the folder that holds every dropped
  // item ("/" included at its end; empty for relative names without a
  // folder in common, taken against the process's current folder). A CRC
  // list names each file by its path below it, and the window's dialogs
  // open there after the run.
  std::string folder;
  // The values of the options the function declares.
  OptionValues options;
  // How the run reads the files it checksums: the window leaves it as it
  // is (a thread per core), the command line sets it from --threads.
  Reading reading = {};
};

}  // namespace zk
