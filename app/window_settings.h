#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace zk {

class OptionControls;

// What the window remembers between starts, in the desktop's usual place
// for a program's settings (~/.config/zkzk/zkzk.conf, under
// XDG_CONFIG_HOME when set): the selected function, every option's value,
// the window's size and place, the folders that the open and save
// dialogs were last used in, and the lists verified or saved lately. A first start finds none of it
// and shows the window's design state. Each is written when it changes, so that nothing is lost to
// a program that is killed.
class WindowSettings {
 public:
  enum class Dialog { Open, Save };

  WindowSettings();

  // The function remembered, by its place in the function list; `fallback`
  // when none is, or one that the list no longer holds.
  int Function(int fallback) const;
  void SetFunction(int index);

  // Sets each control to its option's remembered value; a control whose
  // option has none, or one that the option no longer takes, keeps its own.
  void RestoreOptions(OptionControls& options) const;
  void SetOptions(const OptionControls& options);

  // The window's size and place as QWidget::saveGeometry gives them; empty
  // when none is remembered.
  QByteArray Geometry() const;
  void SetGeometry(const QByteArray& geometry);

  // Which of the log and the results view the window shows; the log when
  // none is remembered.
  enum class View { Log, Results };
  View ShownView() const;
  void SetShownView(View view);

  // The folder that the dialog was last used in; empty when none is
  // remembered.
  QString LastFolder(Dialog dialog) const;
  void SetLastFolder(Dialog dialog, const QString& folder);

  // The lists verified or saved lately, newest first, as many as the menu
  // of recent lists shows at most.
  static constexpr int kRecentLists = 8;
  QStringList RecentLists() const;
  // What "verify again" runs: the paths of the latest verification (lists
  // or folders, as they were dropped), or the latest list saved.
  QStringList LatestLists() const;
  // `paths` were verified, or saved as a list: they are the latest, and
  // go to the front of the recent lists, each once.
  void NoteLists(const QStringList& paths);

 private:
  QSettings settings_;
};

}  // namespace zk
