#pragma once

#include <string>
#include <vector>

#include "core/option.h"
#include "core/reading.h"

namespace zk {

// A path that a drop named, or that its walk met, which gave no files,
// and why: a folder that could not be listed (or not to its end), a
// dropped path that is not there, a link that leads nowhere. A run names
// each (a CRC list after its total line, any other function at the end of
// its log) and ends as one that some files failed.
struct LeftOut {
  std::string path;  // as the drop named it, or as the walk reached it
  std::string reason;
};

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
  // What the collection could not read, in the order met.
  std::vector<LeftOut> left_out = {};
  // The paths the drop named, files and folders, as `files` names them: a
  // file among them was dropped by its own name, any other came from a
  // dropped folder. Empty: every file was dropped by its name.
  std::vector<std::string> dropped = {};
};

}  // namespace zk
