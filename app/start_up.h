#pragma once

#include <span>
#include <string>
#include <vector>

class QCoreApplication;

namespace zk {

// The program's name on the desktop: the executable, the icon and the X
// window class (WM_CLASS), which the desktop entry names as StartupWMClass.
// The caption stays the design's title.
inline constexpr char kDesktopName[] = "zkzk";
// The id of the desktop entry and the AppStream metainfo, in reverse DNS.
inline constexpr char kAppId[] = ZKZK_APP_ID;

// Gives the application its desktop identity and Qt's Japanese texts. Qt's
// own dialogs and box buttons then speak the window's language whatever the
// process locale, as the window's texts are Japanese by design. Returns
// whether Qt's Japanese catalogue was found; without it Qt's texts stay
// English and nothing else changes.
bool SetUpApplication(QCoreApplication& app);

// The paths given on the window's command line (after Qt has taken its own
// options), as a drop from a file manager would carry them: absolute, made
// so against `current_dir` (kept relative when that is empty), without "."
// parts or repeated slashes; the bytes otherwise untouched.
std::vector<std::string> PathsFromCommandLine(std::span<char* const> args,
                                              const std::string& current_dir);

}  // namespace zk
