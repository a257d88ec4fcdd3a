#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QInputDialog;

namespace zk {

// Every modal question of the window passes through here. The window builds
// the box or dialog exactly as the user would see it and hands it over; a
// test installs an answerer beforehand, which inspects it and answers in
// place of the user, so no test ever waits on a real modal dialog. Without an
// answerer the real dialog runs.
class ModalSeam {
 public:
  // Returns the standard button that the user would have clicked.
  using BoxAnswerer = std::function<QMessageBox::StandardButton(QMessageBox& box)>;
  // Returns the chosen full path, or nothing for a cancelled dialog.
  using FileAnswerer = std::function<std::optional<QString>(QFileDialog& dialog)>;
  // Returns the text typed or the item picked, or nothing for a cancelled
  // dialog.
  using InputAnswerer = std::function<std::optional<QString>(QInputDialog& dialog)>;

  // Returns the chosen paths, or nothing for a cancelled dialog.
  using PathsAnswerer = std::function<std::optional<QStringList>(QFileDialog& dialog)>;

  // An empty function restores the real dialogs.
  static void SetBoxAnswerer(BoxAnswerer answerer);
  static void SetFileAnswerer(FileAnswerer answerer);
  static void SetInputAnswerer(InputAnswerer answerer);
  // For dialogs that choose several paths; where none is set, the file
  // answerer answers them with one path.
  static void SetPathsAnswerer(PathsAnswerer answerer);

  // Runs the box modally; the clicked standard button, or NoButton when the
  // box was closed without one.
  static QMessageBox::StandardButton Run(QMessageBox& box);
  // Runs the dialog modally; the chosen path, or nothing when cancelled.
  static std::optional<QString> Run(QFileDialog& dialog);
  // Runs a dialog that may choose several paths; the chosen ones, or
  // nothing when cancelled.
  static std::optional<QStringList> RunForPaths(QFileDialog& dialog);
  // Runs the dialog modally; the text or the item, or nothing when cancelled.
  static std::optional<QString> Run(QInputDialog& dialog);
};

}  // namespace zk
