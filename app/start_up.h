#pragma once

#include "system/translate.h"

class QCoreApplication;

namespace zk {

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

}  // namespace zk
