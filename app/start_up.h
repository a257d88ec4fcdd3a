#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "system/translate.h"

class QCoreApplication;

namespace zk {

class MainWindow;

// The program's name on the desktop: the executable, the icon and the X
// window class (WM_CLASS), which the desktop entry names as StartupWMClass.
// The caption stays the design's title.
inline constexpr char kDesktopName[] = "zkzk";
// The id of the desktop entry and the AppStream metainfo, in reverse DNS.
inline constexpr char kAppId[] = ZKZK_APP_ID;

// The language of Qt's own texts (its dialogs, its buttons, the dates and
// sizes in its file lists) and of what the window adds to them: English
// when the user's language is, Japanese otherwise, the C locale included,
// where the window's texts are the design's Japanese.
Language WindowLanguage();

// Gives the application its desktop identity, the window's font for Qt's
// dialogs and boxes too, and Qt's texts in the window's language
// (WindowLanguage): Qt's Japanese catalogue and the
// Japanese locale for dates and sizes, or Qt's own English. Qt's dialogs
// and box buttons then speak the window's language whatever the process
// locale, installed or not. Returns whether Qt's texts in that language
// were found; without its Japanese catalogue Qt's texts stay English and
// nothing else changes.
bool SetUpApplication(QCoreApplication& app);

// What the window's command line asks for, once Qt has taken its own
// options: `zkzk [--function NAME] [PATH...]`, as a file manager's
// double-click or context-menu action starts it.
struct StartArguments {
  // --function NAME (or --function=NAME): the function, by the names
  // zkzk-cli takes (FunctionIndexByName).
  std::optional<int> function;
  // The files and folders, as a drop carries them (DropPathFromArgument);
  // "--" before them lets a path start with "--".
  std::vector<std::string> paths;
};

// The arguments after the program's name, taken against `current_folder`;
// or the text of a usage error (--function without a name, or with one
// that names no function), for stderr.
std::variant<StartArguments, std::string> ParseStartArguments(const std::vector<std::string>& args,
                                                              const std::string& current_folder);

// The function a start runs its paths on: the one --function names; else
// the block repair when every path is an info or repair file (opening a
// received .zkc or .zkr goes on with the repair, whatever function was
// remembered); else nothing, the remembered function.
std::optional<int> StartFunction(const StartArguments& start);

// Does what the command line asked on the shown window: selects the
// start's function (StartFunction) for this start only, so that the
// remembered function stays what it was until the user picks another,
// then drops the paths on it. A repair file opened on the block repair
// patches only after the user says Yes to the question that names both
// files (PatchQuestionText; No is its default); a No runs nothing and
// logs the cancel.
void StartOn(MainWindow& window, const StartArguments& start);

}  // namespace zk
