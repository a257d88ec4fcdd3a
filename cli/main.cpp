// zkzk-cli: the drop-and-dispatch of the window, headless. Each PATH is one
// dropped item; the options and the answers to boxes and dialogs come from
// the command line.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "checksum/algorithm_option.h"
#include "checksum/crc_width_option.h"
#include "cli/cli_services.h"
#include "cli/log_destination.h"
#include "cli/parser_texts.h"
#include "core/messages.h"
#include "core/text.h"
#include "shell/command_line_paths.h"
#include "shell/dispatch.h"
#include "shell/log_save.h"
#include "system/command_line.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/terminal.h"
#include "system/translate.h"
#include "system/version.h"

namespace {

using zk::Fill;
using zk::Tr;
using zk::TrLater;

enum ExitStatus {
  kExitDone = 0,
  kExitNotDone = 1,
  kExitUsage = 2,
  kExitError = 3,
};

// The help's list of functions, from the function table, then how paths,
// output and exit status work.
std::string Footer() {
  std::string text =
      Fill(Tr("FUNCTION (the window's function list; the digits 0 to {0} work too):"),
           {std::to_string(zk::FunctionTable().size() - 1)}) +
      "\n";
  const std::span<const zk::FunctionRow> table = zk::FunctionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string head = "  " + std::string(table[i].cli_name);
    head.resize(14, ' ');
    head += std::to_string(i) + "  ";
    const std::string indent(head.size(), ' ');
    const std::string help = Tr(table[i].cli_help);
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t end = help.find('\n', start);
      text += (first ? head : indent) + help.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  text += "\n" +
          Tr("Each PATH is one dropped item: files are collected, folders walked depth\n"
             "first. The log goes to stdout, message boxes to stderr as \"TITLE: TEXT\".\n"
             "Ctrl-C, SIGTERM and SIGHUP abort like the window's abort button; a second\n"
             "one ends at once. A closed stdout (a reader such as head gone) ends\n"
             "nothing: the function runs to its end, and --save-log still saves.") +
          "\n\n" +
          Tr("--save-log saves the log once the function has gone through its files;\n"
             "after an abort, or an error that ended it early, the log is not saved and\n"
             "a file of that name stays as it was. Nor does the log take the place of a\n"
             "file that the run used (read or wrote). With crc-list, a name ending in\n"
             ".sfv saves the CRC-32 list as SFV. A CRC list names its files from the\n"
             "dropped folder (or the folder that holds them all) and verifies only\n"
             "when it lies there: saved elsewhere, a note on stderr says so.") +
          "\n\n" + Tr("Exit status:") + "\n";
  // The statuses, each under its number; a description's further lines are
  // indented under its first.
  const std::pair<int, const char*> statuses[] = {
      {kExitDone, TrLater("the function ran to its normal end")},
      {kExitNotDone, TrLater("it ended on a refusal, a cancel, an abort or a finding\n"
                             "(a mismatch, a missing file, a failed verification)")},
      {kExitUsage, TrLater("usage error")},
      {kExitError, TrLater("an input/output error ended it, or kept some of its files\n"
                           "from being done (each named in the log)")},
  };
  for (const auto& [status, description] : statuses) {
    const std::string lines = Tr(description);
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t end = lines.find('\n', start);
      text += (first ? "  " + std::to_string(status) + "  " : std::string(5, ' ')) +
              lines.substr(start, end - start);
      if (end == std::string::npos) break;
      text += "\n";
      start = end + 1;
    }
    if (status != kExitError) text += "\n";
  }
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

// The parser's check of an option's flag, which sets the option in `values`
// from the flag's argument. A list's items are shown in --help after the
// value name ("BITS:{16,32}"), and an argument that none of them has is
// refused with them in the parser's own form of the message, which
// UsageErrorText puts into the user's language.
CLI::Validator OptionCheck(const zk::OptionDeclaration& option, zk::OptionValues& values) {
  std::string items;
  if (option.kind == zk::OptionDeclaration::Kind::List) {
    for (std::size_t i = 0; i < option.ChoiceCount(); ++i)
      items += (i == 0 ? "{" : ",") + std::string(option.Choice(i).text);
    items += "}";
  }
  return CLI::Validator(
      [&option, &values, items](std::string& text) {
        return values.SetText(option, text) ? std::string() : text + " not in " + items;
      },
      items);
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
  zk::WriteStandardStreamsAsBytes();
  // The arguments in UTF-8, whatever the system hands a program.
  std::vector<std::string> arguments = zk::CommandLineArguments(argc, argv);
  std::vector<char*> utf8_argv;
  for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
  std::string function;
  std::vector<std::string> paths;
  std::string choose;
  std::string save_log;
  std::string save_form;
  zk::cli::Answers answers;
  bool dry_run = false;
  zk::Reading reading;

  CLI::App app(Tr("Runs a ZKZK function on files and folders, as a drop on the window does."),
               "zkzk-cli");
  zk::cli::TranslateParserTexts(app);
  app.set_version_flag("--version", std::string("zkzk-cli ") + zk::kVersion,
                       Tr("Display program version information and exit"));
  app.footer(Footer());
  std::vector<std::string> function_names;
  for (const auto& [name, index] : zk::FunctionNames()) function_names.push_back(name);
  app.add_option("FUNCTION", function, Tr("The function to run (see below)"))
      ->required()
      ->type_name("")
      ->check(CLI::IsMember(function_names).description(""));
  app.add_option("PATH", paths, Tr("Files and folders, as dropped items"))
      ->required()
      ->type_name("");
  // The functions' options, from their declarations: one flag each, whose
  // argument is taken into the run's option values where the parser checks
  // it, so that a text that no item of a list has is a usage error like any
  // other, in the parser's order.
  zk::OptionValues values;
  for (const zk::OptionDeclaration* option : zk::AllOptions()) {
    const std::string help = Tr(option->help);
    CLI::Option* flag = app.add_option(std::string("--") + option->flag, help)
                            ->type_name(option->value_name)
                            ->check(OptionCheck(*option, values));
    if (*option->DefaultText() != '\0') flag->default_str(option->DefaultText());
  }
  app.add_flag("--yes", answers.yes, Tr("Answer Yes to every Yes/No question (else No)"));
  // An empty name is what a script's unset variable gives: it names no
  // file, so it is refused before anything runs rather than taken as "no
  // log" or "cancel".
  const CLI::Validator named(
      [](std::string& text) { return text.empty() ? std::string("the name is empty") : ""; }, "");
  app.add_option("--choose", choose,
                 Tr("The file picked whenever a function asks for one (else it is cancelled)"))
      ->type_name("PATH")
      ->check(named);
  app.add_option("--save-log", save_log, Tr("After the run, save the whole log to FILE"))
      ->type_name("FILE")
      ->check(named);
  app.add_option("--save-form", save_form,
                 Tr("The form --save-log writes a list in (else its name tells: .sfv an SFV, "
                    ".sha256, .md5, ... the GNU form, any other the columns)"))
      ->type_name("FORM")
      ->check(CLI::IsMember({"columns", "sfv", "gnu", "bsd"}));
  std::string expect;
  app.add_option("--expect", expect,
                 Tr("crc-verify: the published checksum of a file that no list beside it names "
                    "(--algorithm picks among algorithms of as many digits)"))
      ->type_name("HEX")
      ->check(named);
  app.add_flag("--dry-run", dry_run, Tr("List the files that the paths collect, run nothing"));
  app.add_option("--threads", reading.threads,
                 zk::Fill(Tr("Threads that read and checksum files at once, 1 to {0} (1: one file "
                             "at a time on one core; default: one per core)"),
                          {std::to_string(zk::kMaxReadingThreads)}))
      ->type_name("N")
      ->check(CLI::Range(1u, zk::kMaxReadingThreads));

  try {
    app.parse(static_cast<int>(utf8_argv.size()), utf8_argv.data());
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
  if (!expect.empty()) answers.text = expect;
  if (app.count("--algorithm") > 0)
    answers.choice = std::string(zk::InfoOf(values.Get(zk::kAlgorithmOption)).name);
  if (!save_log.empty()) save_log = zk::DropPathFromArgument(save_log, current_folder);
  const int function_index = zk::FunctionNames().at(function);
  const zk::FunctionRow& row = zk::FunctionTable()[static_cast<std::size_t>(function_index)];
  const std::optional<zk::LogForm> asked_form =
      save_form == "columns" ? std::optional(zk::LogForm::Columns)
      : save_form == "sfv"   ? std::optional(zk::LogForm::Sfv)
      : save_form == "gnu"   ? std::optional(zk::LogForm::Gnu)
      : save_form == "bsd"   ? std::optional(zk::LogForm::Bsd)
                             : std::nullopt;
  // The list chose its CRC with --crc before it had hashes, and still does
  // where --algorithm is not given; the two may not disagree.
  if (function_index == zk::kListCrcFunction && app.count("--crc") > 0) {
    const zk::Algorithm of_width = values.Get(zk::kCrcWidthOption) == zk::CrcWidth::Crc16
                                       ? zk::Algorithm::Crc16
                                       : zk::Algorithm::Crc32;
    if (app.count("--algorithm") == 0) {
      values.Set(zk::kAlgorithmOption, of_width);
    } else if (values.Get(zk::kAlgorithmOption) != of_width) {
      std::fputs(Tr("zkzk-cli: --crc and --algorithm name two different checksums\n").c_str(),
                 stderr);
      return kExitUsage;
    }
  }
  // An SFV is a CRC-32 list, and only the CRC list makes one.
  if (const std::optional<std::string> error =
          zk::SaveLogUsageError(save_log, row, values.Get(zk::kAlgorithmOption), asked_form)) {
    std::fputs(zk::cli::TerminalText("zkzk-cli: " + *error + "\n").c_str(), stderr);
    return kExitUsage;
  }

  zk::cli::CliServices ui(answers, zk::StandardErrorIsTerminal(), !save_log.empty(),
                          zk::StandardOutputIsTerminal());
  // Watched from before the run, so that the log never replaces a file the
  // run used.
  std::optional<zk::cli::LogDestination> log_destination;
  if (!save_log.empty()) log_destination.emplace(save_log);
  zk::cli::InstallSignalHandlers();

  int status = kExitDone;
  bool reached_end = false;
  std::vector<std::string> inputs;  // the files the paths collected
  std::optional<zk::RunResult> result;
  try {
    if (dry_run) {
      std::vector<zk::LeftOut> left_out;
      const zk::Collection collection = zk::CollectDrop(ui, inputs, left_out, paths);
      for (const std::string& file : inputs) std::puts(zk::LogName(file).c_str());
      for (const zk::LeftOut& item : left_out) ui.Log(zk::LeftOutText(item.path, item.reason));
      if (collection == zk::Collection::Aborted) ui.Log(zk::CollectionAbortedText());
      if (collection != zk::Collection::Complete)
        status = kExitNotDone;
      else if (!left_out.empty())
        status = kExitError;
      reached_end = collection == zk::Collection::Complete;
    } else {
      result = zk::RunDrop(
          ui, paths, function_index, values,
          [&](const zk::Request& request) { inputs = request.files; }, reading);
      status = StatusOf(result->outcome);
      reached_end = ReachedItsEnd(result->outcome);
    }
  } catch (const std::exception& e) {
    // zk::Error is the functions' one exception; anything else that escapes
    // (out of memory) ends the run the same way.
    ui.ShowErrorBox(e.what());
    status = kExitError;
  }
  ui.EraseProgress();

  // The save rule decides; a log that it does not save is a refusal with a
  // note, and the run's status says the work is not done.
  if (log_destination) {
    const zk::LogSavePlan plan = zk::PlanLogSave(
        save_log, {zk::LogSaver::CommandLine, result ? &*result : nullptr, reached_end,
                   [&] { return log_destination->Obstacle(inputs); }, asked_form});
    if (plan.refusal) {
      ui.ShowMessage(*plan.refusal);
      if (status == kExitDone) status = kExitNotDone;
    } else {
      try {
        // The log says what the saved list leaves out.
        if (const std::optional<std::string> note = zk::SaveLog(save_log, plan, ui.LogLines()))
          ui.Log(*note);
        if (plan.outside_note) ui.ShowMessage(*plan.outside_note);
      } catch (const zk::Error& e) {
        if (const std::optional<std::string> kept = zk::UnchangedAfterFailedSave(save_log))
          ui.Log(*kept);
        ui.ShowErrorBox(e.what());
        status = kExitError;
      }
    }
  }
  std::fflush(stdout);
  return status;
}
