#include "app/start_up.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QTranslator>
#include <algorithm>

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/window_settings.h"
#include "core/messages.h"
#include "core/text.h"
#include "shell/command_line_paths.h"
#include "shell/function_table.h"
#include "shell/patch_question.h"
#include "system/path.h"

namespace zk {

Language WindowLanguage() {
  return UserLanguage() == Language::English ? Language::English : Language::Japanese;
}

bool SetUpApplication(QCoreApplication& app) {
  // Qt names the window class after the application; the caption is no
  // name for a class, and a desktop matches a running window to its entry
  // by that class.
  QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/zkzk.png").arg(size), QSize(size, size));
  QGuiApplication::setWindowIcon(icon);
  // Qt's dialogs and boxes in the window's font, whatever family the
  // locale's default would pick (a fixed-pitch one, for some Japanese
  // locales).
  QGuiApplication::setFont(WindowFont());

  // Dates and sizes in Qt's file dialogs follow the same language as their
  // labels.
  if (WindowLanguage() == Language::English) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return true;  // Qt's texts are English as written
  }
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

namespace {

constexpr char kFunctionFlag[] = "--function";

// The names --function takes, for its usage errors.
std::string FunctionNamesText() {
  std::string names;
  for (const FunctionRow& row : FunctionTable())
    names += (names.empty() ? "" : ", ") + std::string(row.cli_name);
  return names;
}

}  // namespace

std::variant<StartArguments, std::string> ParseStartArguments(const std::vector<std::string>& args,
                                                              const std::string& current_folder) {
  StartArguments start;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    std::optional<std::string> name;
    if (!options_end && arg == kFunctionFlag) {
      if (i + 1 == args.size())
        return Fill(Tr("--function needs the name of a function: {0}"), {FunctionNamesText()});
      name = args[++i];
    } else if (!options_end && arg.starts_with(std::string(kFunctionFlag) + "=")) {
      name = arg.substr(sizeof kFunctionFlag);
    }
    if (name) {
      start.function = FunctionIndexByName(*name);
      if (!start.function)
        return Fill(Tr("--function: no function is named \"{0}\"; the names are {1}"),
                    {*name, FunctionNamesText()});
      continue;
    }
    // An empty argument names no file; a drop never carries one.
    const std::string path = DropPathFromArgument(arg, current_folder);
    if (!path.empty()) start.paths.push_back(path);
  }
  return start;
}

std::optional<int> StartFunction(const StartArguments& start) {
  if (start.function) return start.function;
  const bool block_repair_files =
      !start.paths.empty() && std::ranges::all_of(start.paths, [](const std::string& path) {
        const std::string ext = ExtractFileExt(path);
        return ext == ".zkc" || ext == ".zkr";
      });
  if (block_repair_files) return kBlockRepairFunction;
  return std::nullopt;
}

void StartOn(MainWindow& window, const StartArguments& start) {
  const std::optional<int> function = StartFunction(start);
  if (function && *function != window.function_list->currentIndex()) {
    // The window remembers every change of the list as it comes; this one
    // is the command line's, for this start only.
    WindowSettings settings;
    const int remembered = settings.Function(kBlockRepairFunction);
    window.function_list->setCurrentIndex(*function);
    settings.SetFunction(remembered);
  }
  if (start.paths.empty()) return;
  if (function == kBlockRepairFunction && start.paths.size() == 1 &&
      ExtractFileExt(start.paths.front()) == ".zkr") {
    if (const std::optional<std::string> question = PatchQuestionText(start.paths.front());
        question &&
        RunMessageBox(&window, *question, MsgKind::Warning, MsgButtons::YesNo) != MsgResult::Yes) {
      window.Log(Tr(kCancelledText));
      return;
    }
  }
  window.TakeDrop(start.paths);
}

}  // namespace zk
