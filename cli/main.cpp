// zkzk-cli: the drop-and-dispatch of the window, headless. Each PATH is one
// dropped item; the options and the answers to boxes and dialogs come from
// the command line.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_services.h"
#include "cli/log_destination.h"
#include "core/error.h"
#include "core/file.h"
#include "core/logfile.h"
#include "core/text.h"
#include "core/version.h"
#include "shell/command_line_paths.h"
#include "shell/dispatch.h"

namespace {

enum ExitStatus {
  kExitDone = 0,
  kExitNotDone = 1,
  kExitUsage = 2,
  kExitError = 3,
};

// The functions, as the command line names them: the window's function
// list, each row under its own name and under its digit.
std::map<std::string, int> FunctionNames() {
  std::map<std::string, int> names;
  const std::span<const zk::FunctionRow> table = zk::FunctionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    names[table[i].cli_name] = static_cast<int>(i);
    names[std::to_string(i)] = static_cast<int>(i);
  }
  return names;
}

// The help's list of functions, from the function table, then how paths,
// output and exit status work.
std::string Footer() {
  std::string text = "FUNCTION (the window's function list; the digits 0 to " +
                     std::to_string(zk::FunctionTable().size() - 1) + " work too):\n";
  const std::span<const zk::FunctionRow> table = zk::FunctionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string head = "  " + std::string(table[i].cli_name);
    head.resize(14, ' ');
    head += std::to_string(i) + "  ";
    const std::string indent(head.size(), ' ');
    std::string help = table[i].cli_help;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t end = help.find('\n', start);
      text += (first ? head : indent) + help.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  text += R"(
Each PATH is one dropped item: files are collected, folders walked depth
first. The log goes to stdout, message boxes to stderr as "TITLE: TEXT".
Ctrl-C, SIGTERM and SIGHUP abort like the window's abort button; a second
one ends at once. A closed stdout (a reader such as head gone) ends
nothing: the function runs to its end, and --save-log still saves.

--save-log saves the log once the function has gone through its files;
after an abort, or an error that ended it early, the log is not saved and
a file of that name stays as it was. Nor does the log take the place of a
file that the run used (read or wrote).

Exit status:
  0  the function ran to its normal end
  1  it ended on a refusal, a cancel, an abort or a finding
     (a mismatch, a missing file, a failed verification)
  2  usage error
  3  an input/output error ended it, or kept some of its files
     from being done (each named in the log))";
  return text;
}

int StatusOf(zk::Outcome outcome) {
  switch (outcome) {
    case zk::Outcome::Done:
      return kExitDone;
    case zk::Outcome::Failed:
      return kExitError;
    default:
      return kExitNotDone;
  }
}

// A run reaches its end when it goes through all its files, whatever it
// finds in them or fails to read, and when it refuses its input (its log
// says why); not when it is aborted or when the user says no to its
// question (it stops there, as with the abort button).
bool ReachedItsEnd(zk::Outcome outcome) {
  return outcome != zk::Outcome::Aborted && outcome != zk::Outcome::Cancelled;
}

// Runs CLI11's own exit (its help, its usage errors) with what it prints
// made fit for the terminal: an argument shown back is the user's text.
int ExitOfParser(const CLI::App& app, const CLI::Error& error) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = app.exit(error, out, err);
  std::fputs(zk::cli::TerminalText(out.str()).c_str(), stdout);
  std::fputs(zk::cli::TerminalText(err.str()).c_str(), stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string function;
  std::vector<std::string> paths;
  std::string choose;
  std::string save_log;
  zk::cli::Answers answers;
  bool dry_run = false;
  zk::Reading reading;

  CLI::App app("Runs a ZKZK function on files and folders, as a drop on the window does.",
               "zkzk-cli");
  app.set_version_flag("--version", std::string("zkzk-cli ") + zk::kVersion);
  app.footer(Footer());
  std::vector<std::string> function_names;
  for (const auto& [name, index] : FunctionNames()) function_names.push_back(name);
  app.add_option("FUNCTION", function, "The function to run (see below)")
      ->required()
      ->type_name("")
      ->check(CLI::IsMember(function_names).description(""));
  app.add_option("PATH", paths, "Files and folders, as dropped items")->required()->type_name("");
  // The functions' options, from their declarations: one flag each.
  const std::vector<const zk::OptionDeclaration*> options = zk::AllOptions();
  std::vector<std::string> option_values(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    const zk::OptionDeclaration& option = *options[i];
    option_values[i] = option.default_value;
    CLI::Option* flag =
        app.add_option(std::string("--") + option.flag, option_values[i], option.help)
            ->type_name(option.value_name);
    if (!option.choices.empty()) {
      std::vector<std::string> allowed;
      for (const zk::OptionChoice& choice : option.choices) allowed.push_back(choice.value);
      flag->check(CLI::IsMember(allowed));
    }
    if (*option.default_value != '\0') flag->capture_default_str();
  }
  app.add_flag("--yes", answers.yes, "Answer Yes to every Yes/No question (else No)");
  app.add_option("--choose", choose,
                 "The file picked whenever a function asks for one (else it is cancelled)")
      ->type_name("PATH");
  app.add_option("--save-log", save_log, "After the run, save the whole log to FILE")
      ->type_name("FILE");
  app.add_flag("--dry-run", dry_run, "List the files that the paths collect, run nothing");
  app.add_option("--threads", reading.threads,
                 "Threads that read and checksum at once (1: one file at a time on one core; "
                 "default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1u, zk::kMaxReadingThreads));

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return ExitOfParser(app, e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    ExitOfParser(app, e);  // prints the error and a hint to --help
    return kExitUsage;
  }

  // The functions report the paths they were given; made absolute here, a
  // log reads the same whichever folder the command ran in.
  const std::string current_folder = zk::CurrentFolder();
  for (std::string& path : paths) path = zk::DropPathFromArgument(path, current_folder);
  if (!choose.empty()) answers.choose = zk::DropPathFromArgument(choose, current_folder);
  if (!save_log.empty()) save_log = zk::DropPathFromArgument(save_log, current_folder);
  zk::OptionValues values;
  for (std::size_t i = 0; i < options.size(); ++i) values.Set(*options[i], option_values[i]);
  const int function_index = FunctionNames().at(function);

  zk::cli::CliServices ui(answers, isatty(STDERR_FILENO) == 1, !save_log.empty());
  // Watched from before the run, so that the log never replaces a file the
  // run used.
  std::optional<zk::cli::LogDestination> log_destination;
  if (!save_log.empty()) log_destination.emplace(save_log);
  zk::cli::InstallSignalHandlers();

  int status = kExitDone;
  bool reached_end = false;
  std::vector<std::string> inputs;  // the files the paths collected
  try {
    if (dry_run) {
      const bool collected = zk::CollectDrop(inputs, paths);
      for (const std::string& file : inputs) std::puts(zk::LogName(file).c_str());
      if (!collected) {
        ui.Log(zk::TooManyFilesText());
        status = kExitNotDone;
      }
      reached_end = collected;
    } else {
      const zk::Outcome outcome = zk::RunDrop(
          ui, paths, function_index, values,
          [&inputs](const zk::Request& request) { inputs = request.files; }, zk::kMaxDropFiles,
          reading);
      status = StatusOf(outcome);
      reached_end = ReachedItsEnd(outcome);
    }
  } catch (const std::exception& e) {
    // zk::Error is the functions' one exception; anything else that escapes
    // (out of memory) ends the run the same way.
    ui.ShowErrorBox(e.what());
    status = kExitError;
  }
  ui.EraseProgress();

  // The log of a run that stopped early is no log of the run: a file of
  // that name (a good CRC list of an earlier run) keeps its place.
  if (log_destination) {
    const std::optional<std::string> obstacle =
        reached_end ? log_destination->Obstacle(inputs) : "the run did not reach its end";
    if (obstacle) {
      ui.ShowMessage("zkzk-cli: the log was not saved to \"" + save_log + "\": " + *obstacle);
      if (status == kExitDone) status = kExitNotDone;
    } else {
      try {
        zk::SaveLogFile(save_log, ui.LogLines());
      } catch (const zk::Error& e) {
        ui.ShowErrorBox(e.what());
        status = kExitError;
      }
    }
  }
  std::fflush(stdout);
  return status;
}
