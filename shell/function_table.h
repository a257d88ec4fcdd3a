#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/option.h"
#include "core/request.h"
#include "core/services.h"
#include "shell/run_result.h"

namespace zk {

// The functions by their place in the window's function list: the row
// numbers of FunctionTable().
enum FunctionIndex {
  kBlockRepairFunction = 0,
  kListCrcFunction = 1,
  kVerifyCrcListFunction = 2,
  kTagNamesFunction = 3,
  kCheckNameTagsFunction = 4,
  kRemoveNameTagsFunction = 5,
  kCutFileTailFunction = 6,
  kMakeDummyFilesFunction = 7,
};
inline constexpr int kFunctionCount = 8;

// What runs a function: a function that yields its outcome alone, or one
// that yields its result values with it.
class RunFunction {
 public:
  using OutcomeOnly = Outcome (*)(Services& ui, const Request& request);
  using WithResult = RunResult (*)(Services& ui, const Request& request);

  constexpr RunFunction(OutcomeOnly run) : outcome_only_(run) {}
  constexpr RunFunction(WithResult run) : with_result_(run) {}

  RunResult operator()(Services& ui, const Request& request) const {
    if (with_result_ != nullptr) return with_result_(ui, request);
    return {outcome_only_(ui, request)};
  }

 private:
  OutcomeOnly outcome_only_ = nullptr;
  WithResult with_result_ = nullptr;
};

// One function of the program: everything the front ends show of it and
// what runs it. Adding a function is one folder and one row here; adding an
// option is its declaration in the function's folder and its entry in the
// row's `options`.
struct FunctionRow {
  const char* cli_name;  // the command line's name for it
  // Its item in the window's function list, and the command line's help:
  // what it does, lines joined by "\n". Both are marked for the catalogs:
  // shown through Tr().
  const char* item_text;
  const char* cli_help;
  // How many collected files it takes; a drop of more, or of none where
  // it needs one, is refused.
  enum class Files {
    Any,        // from none on: a run over many files
    One,        // exactly one
    OneOrMore,  // each a file of its own kind (the lists it verifies)
  };
  Files files;
  // The options it reads, in the order the command line's help lists them;
  // the window shows their controls while the function is selected.
  std::span<const OptionDeclaration* const> options = {};
  // What the log's save dialog proposes while the function is selected;
  // a row that says nothing saves its log as text.
  const char* save_suffix = "txt";
  int save_filter_index = 2;  // 1-based, as the filter's pairs count
  // Its log is a CRC list that may also be saved as SFV: the save dialog
  // offers the type, and the command line's --save-log takes a .sfv name.
  bool saves_sfv = false;
  // Its result names what the drop's walk could not read (the CRC list,
  // after its total line, and in its saved forms); for the other functions
  // the dispatch has them named at the end of the log.
  bool names_left_out = false;
  RunFunction run;
};

// The rows in the order of the window's function list.
std::span<const FunctionRow> FunctionTable();

// The functions as the command lines name them (zkzk-cli's FUNCTION, the
// window's --function): each row under its cli_name and under its place in
// the list, as digits.
std::map<std::string, int> FunctionNames();
// The place in the table of the function `name` names (FunctionNames);
// nothing for a name that names none.
std::optional<int> FunctionIndexByName(std::string_view name);

// Every option of the table once, in the order of first appearance: the
// command line's flags and the window's option controls.
std::vector<const OptionDeclaration*> AllOptions();

}  // namespace zk
