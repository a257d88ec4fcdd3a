#pragma once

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

}  // namespace zk
