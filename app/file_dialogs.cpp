#include "app/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>

#include "app/modal_seam.h"
#include "app/name_filters.h"
#include "app/qt_strings.h"
#include "core/translate.h"

namespace zk {
namespace {

constexpr const char* kSaveFilter =
    TrLater("CRCファイル(*.crc)|*.crc|テキストファイル(*.txt)|*.txt|全てのファイル(*.*)|*.*");

}  // namespace

QFileDialog* CreateSaveDialog(QWidget* parent) {
  auto* dialog = new QFileDialog(parent);
  dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                     QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(NameFiltersFromBarList(ToQString(Tr(kSaveFilter))));
  SelectFilterIndex(*dialog, 2);
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  return dialog;
}

QFileDialog* CreateOpenDialog(QWidget* parent) {
  auto* dialog = new QFileDialog(parent);
  dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  return dialog;
}

void SelectFilterIndex(QFileDialog& dialog, int index) {
  const QStringList filters = dialog.nameFilters();
  if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
}

std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& proposed) {
  // The dialog is kept between uses, and so is its name field: without a
  // fresh start it would show the last path typed, with the caret after it.
  dialog.selectFile(proposed);
  auto* name_edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name_edit != nullptr) {
    name_edit->setText(proposed);
    name_edit->selectAll();
  }
  const std::optional<QString> chosen = ModalSeam::Run(dialog);
  // Return pressed while the name's completion list shows accepts the
  // dialog but leaves the list open, on its own, taking the next click.
  if (name_edit != nullptr && name_edit->completer() != nullptr)
    name_edit->completer()->popup()->hide();
  return chosen;
}

}  // namespace zk
