#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace zk {

class OptionControls;

// What the window remembers between starts, in the desktop's usual place
// for a program's settings (~/.config/zkzk/zkzk.conf, under
// XDG_CONFIG_HOME when set): the selected function, every option's value,
// the window's size and place, and the folders that the open and save
// dialogs were last used in. A first start finds none of it and shows the
// window's design state. Each is written when it changes, so that nothing
// is lost to a program that is killed.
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

 private:
  QSettings settings_;
};

}  // namespace zk
