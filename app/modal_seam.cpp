#include "app/modal_seam.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>
#include <utility>

namespace zk {
namespace {

ModalSeam::BoxAnswerer& BoxAnswererSlot() {
  static ModalSeam::BoxAnswerer answerer;
  return answerer;
}

ModalSeam::FileAnswerer& FileAnswererSlot() {
  static ModalSeam::FileAnswerer answerer;
  return answerer;
}

ModalSeam::InputAnswerer& InputAnswererSlot() {
  static ModalSeam::InputAnswerer answerer;
  return answerer;
}

ModalSeam::PathsAnswerer& PathsAnswererSlot() {
  static ModalSeam::PathsAnswerer answerer;
  return answerer;
}

}  // namespace

void ModalSeam::SetPathsAnswerer(PathsAnswerer answerer) {
  PathsAnswererSlot() = std::move(answerer);
}

void ModalSeam::SetInputAnswerer(InputAnswerer answerer) {
  InputAnswererSlot() = std::move(answerer);
}

void ModalSeam::SetBoxAnswerer(BoxAnswerer answerer) { BoxAnswererSlot() = std::move(answerer); }

void ModalSeam::SetFileAnswerer(FileAnswerer answerer) { FileAnswererSlot() = std::move(answerer); }

QMessageBox::StandardButton ModalSeam::Run(QMessageBox& box) {
  if (BoxAnswererSlot()) return BoxAnswererSlot()(box);
  box.exec();
  // The clicked button decides, not exec()'s return value. Escape counts as a click on the box's
  // escape button where it has one.
  return box.standardButton(box.clickedButton());
}

std::optional<QString> ModalSeam::Run(QFileDialog& dialog) {
  if (FileAnswererSlot()) return FileAnswererSlot()(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // An accepted dialog without a selection counts as cancelled, so front() has an element.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front();
}

std::optional<QStringList> ModalSeam::RunForPaths(QFileDialog& dialog) {
  if (PathsAnswererSlot()) return PathsAnswererSlot()(dialog);
  // One answered path becomes a list of one; a cancel stays a cancel.
  if (FileAnswererSlot()) {
    const std::optional<QString> chosen = FileAnswererSlot()(dialog);
    if (!chosen) return std::nullopt;
    return QStringList{*chosen};
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> ModalSeam::Run(QInputDialog& dialog) {
  if (InputAnswererSlot()) return InputAnswererSlot()(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

}  // namespace zk
