/*
 * Builds the window's menu bar and refills its submenu of recent paths. Create makes its own items
 * through AddAction and hands back plain pointers to objects that their Qt parents own, so copying
 * the struct copies no menus. It connects no signals: the holder does that for the fixed actions,
 * while ShowRecent connects the items it makes. ShowRecent needs the menu that Create made and can
 * be called again whenever the list changes.
 */
#include "app/window_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/qt_strings.h"
#include "system/translate.h"

namespace zk {
namespace {

QAction* AddAction(QMenu* menu, const char* object_name, const char* text, const char* tip,
                   const QKeySequence& keys) {
  QAction* action = menu->addAction(ToQString(Tr(text)));
  action->setObjectName(QLatin1String(object_name));
  action->setShortcut(keys);
  action->setToolTip(ToQString(Tr(tip)));
  // Set after the tooltip, since QAction::toolTip() falls back to the item's text while none is
  // set.
  action->setStatusTip(action->toolTip());
  return action;
}

}  // namespace

WindowMenus WindowMenus::Create(QWidget* window, const QList<QAction*>& log_actions) {
  WindowMenus menus;
  menus.bar = new QMenuBar(window);
  menus.bar->setObjectName(QStringLiteral("menu_bar"));
  menus.bar->setAccessibleName(ToQString(Tr("メニュー")));
  // Tooltips show on the menus' items too.
  menus.file_menu = menus.bar->addMenu(ToQString(Tr("ファイル(&F)")));
  menus.file_menu->setObjectName(QStringLiteral("file_menu"));
  menus.file_menu->setToolTipsVisible(true);
  menus.open_files =
      AddAction(menus.file_menu, "open_files_action", TrLater("ファイルを開く(&O)"),
                TrLater("ファイルを選んで、選択中の機能を実行します"), QKeySequence::Open);
  menus.open_folder =
      AddAction(menus.file_menu, "open_folder_action", TrLater("フォルダを開く(&D)"),
                TrLater("フォルダを選んで、その中の全てのファイルに選択中の機能を実行します"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  menus.file_menu->addSeparator();
  menus.verify_again =
      AddAction(menus.file_menu, "verify_again_action", TrLater("もう一度比較(&V)"),
                TrLater("最後に比較したリスト、または最後に保存したリストをもう一度比較します"),
                QKeySequence(Qt::Key_F5));
  menus.recent_menu = menus.file_menu->addMenu(ToQString(Tr("最近のリスト(&R)")));
  menus.recent_menu->setObjectName(QStringLiteral("recent_menu"));
  menus.recent_menu->setToolTipsVisible(true);
  menus.file_menu->addSeparator();
  menus.quit = AddAction(menus.file_menu, "quit_action", TrLater("終了(&Q)"),
                         TrLater("ウィンドウを閉じます。実行中の処理は中止します"),
                         QKeySequence(Qt::CTRL | Qt::Key_Q));
  menus.log_menu = menus.bar->addMenu(ToQString(Tr("ログ(&L)")));
  menus.log_menu->setObjectName(QStringLiteral("log_bar_menu"));
  // addActions takes no ownership: both menus show the same QAction objects, so a change to one
  // appears in both.
  menus.log_menu->addActions(log_actions);
  return menus;
}

void WindowMenus::ShowRecent(const QStringList& paths,
                             const std::function<void(const QString&)>& chosen) {
  // Deletes the items of the previous call, and their connections with them.
  recent_menu->clear();
  int number = 0;
  for (const QString& path : paths) {
    ++number;
    // A "&" in a path is a letter, not the item's key.
    QString text = path;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // Only the first nine get a digit key. The prefix comes after the doubling above, which would
    // otherwise double its "&" too: a third path "/a&b" becomes "&3 /a&&b".
    if (number < 10) text = QLatin1Char('&') + QString::number(number) + QLatin1Char(' ') + text;
    QAction* action = recent_menu->addAction(text);
    action->setToolTip(ToQString(Fill(Tr("「{0}」を比較します"), {ToUtf8(path)})));
    QObject::connect(action, &QAction::triggered, recent_menu, [chosen, path] { chosen(path); });
  }
  recent_menu->setEnabled(!paths.isEmpty());
}

}  // namespace zk
