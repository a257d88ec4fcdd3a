#include "app/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QStringList>

#include "app/modal_seam.h"
#include "app/name_filters.h"
#include "app/qt_strings.h"
#include "core/translate.h"

namespace zk {
namespace {

constexpr char kSaveFilter[] =
    "CRCファイル(*.crc)|*.crc|テキストファイル(*.txt)|*.txt|全てのファイル(*.*)|*.*";
constexpr char kSfvMask[] = "*.sfv";

}  // namespace

void SetSaveFilter(QFileDialog& dialog, bool sfv) {
  QStringList filters = NameFiltersFromBarList(ToQString(kSaveFilter));
  if (sfv)
    filters.insert(
        1, NameFiltersFromBarList(ToQString(Tr("SFVファイル(*.sfv)") + "|" + kSfvMask)).front());
  if (filters != dialog.nameFilters()) dialog.setNameFilters(filters);
}

QString SuffixOfFilter(const QString& name_filter) {
  // The mask stands in the last parentheses, with the details shown or not:
  // "CRCファイル(*.crc) (*.crc)" or "CRCファイル(*.crc)"; "(*.*)" and "(*)"
  // are all files.
  const qsizetype open = name_filter.lastIndexOf(QLatin1String("(*."));
  const qsizetype close = name_filter.indexOf(QLatin1Char(')'), open);
  if (open < 0 || close < 0) return {};
  const QString suffix = name_filter.mid(open + 3, close - open - 3);
  for (const QChar c : suffix)
    if (!c.isLetterOrNumber()) return {};
  return suffix;
}

QFileDialog* CreateSaveDialog(QWidget* parent) {
  auto* dialog = new QFileDialog(parent);
  dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                     QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  SetSaveFilter(*dialog, false);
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
