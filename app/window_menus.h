#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace zk {

// The window's menu bar, for what needs no drag: opening files or a folder
// for the selected function, verifying the latest list again or one of the
// lists verified or saved lately; and the log's menu, which the log's
// context menu also shows, reachable from the keyboard by its letter.
struct WindowMenus {
  QMenuBar* bar = nullptr;
  QMenu* file_menu = nullptr;
  QAction* open_files = nullptr;    // Ctrl+O
  QAction* open_folder = nullptr;   // Ctrl+Shift+O
  QAction* verify_again = nullptr;  // F5
  QMenu* recent_menu = nullptr;
  QAction* quit = nullptr;  // Ctrl+Q
  QMenu* log_menu = nullptr;

  // The bar as a child of `window`, above everything else; `log_actions`
  // are the log's menu's actions, shown again under the bar's log menu.
  static WindowMenus Create(QWidget* window, const QList<QAction*>& log_actions);

  // The recent lists' menu anew: `paths`, newest first, each numbered for
  // the keyboard; `chosen` is called with the one the user picks. Without
  // any, the menu is disabled.
  void ShowRecent(const QStringList& paths, const std::function<void(const QString&)>& chosen);
};

}  // namespace zk
