#include "app/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

#include "app/modal_seam.h"
#include "app/name_filters.h"
#include "app/qt_strings.h"
#include "app/start_up.h"
#include "system/translate.h"

namespace zk {
namespace {

constexpr const char* kSaveFilter =
    TrLater("CRCファイル(*.crc)|*.crc|テキストファイル(*.txt)|*.txt|全てのファイル(*.*)|*.*");
constexpr char kSfvMask[] = "*.sfv";

// Qt's name for a folder in the list's type column, which its Japanese
// catalogue lacks.
constexpr const char* kFolderType = TrLater("Folder");

// The columns of Qt's file list.
enum Column { kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };

// The dialogs' file list with its size, type and date written in the
// window's language (the locale that start-up set), rather than in the
// process locale's, which is the C locale's English under C; and a folder
// called a folder in that language.
class FileListTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || index.column() == kNameColumn)
      return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
      case kSizeColumn:
        return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
      case kTypeColumn:
        if (info.isDir()) return ToQString(Translate(kFolderType, WindowLanguage()));
        break;
      case kDateColumn:
        return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
      default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// What both dialogs share: Qt's own dialog (so it speaks the window's
// language) with the file list above, and no completion list left on
// screen when a folder is entered by typing its path and Return.
QFileDialog* CreateDialog(QWidget* parent, QFileDialog::Options options) {
  auto* dialog = new QFileDialog(parent);
  dialog->setOptions(options | QFileDialog::DontUseNativeDialog |
                     QFileDialog::HideNameFilterDetails);
  dialog->setProxyModel(new FileListTexts(dialog));
  if (auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(dialog, &QFileDialog::directoryEntered, name_edit, [name_edit] {
      if (name_edit->completer() != nullptr) name_edit->completer()->popup()->hide();
    });
  }
  return dialog;
}

// The file list's columns wide enough for what they show in the window's
// language (a date and time, a size with its unit, a type), the name taking
// the rest; the places list wide enough for its names.
void FitColumns(QFileDialog& dialog) {
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const QLocale locale;
    const auto width = [&](int column, const QStringList& samples) {
      int widest =
          QFontMetrics(header->font())
              .horizontalAdvance(list->model()->headerData(column, Qt::Horizontal).toString());
      for (const QString& sample : samples)
        widest = std::max(widest, metrics.horizontalAdvance(sample));
      // The cell's margins and the header's sort arrow.
      return widest + 28;
    };
    const QDateTime late(QDate(2000, 12, 28), QTime(23, 59, 59));
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header->resizeSection(kSizeColumn,
                          width(kSizeColumn, {locale.formattedDataSize(999),
                                              locale.formattedDataSize(1023 * 1024 + 1000)}));
    header->resizeSection(kTypeColumn,
                          width(kTypeColumn, {ToQString(Translate(kFolderType, WindowLanguage())),
                                              QStringLiteral("plain text document"),
                                              // A type named in thirteen wide
                                              // characters, as Japanese ones are.
                                              QString(13, QChar(0x30C6))}));
    header->resizeSection(kDateColumn,
                          width(kDateColumn, {locale.toString(late, QLocale::ShortFormat)}));
  }
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (places != nullptr && splitter != nullptr && places->model() != nullptr) {
    int widest = 0;
    for (int row = 0; row < places->model()->rowCount(); ++row)
      widest = std::max(widest, places->sizeHintForIndex(places->model()->index(row, 0)).width());
    const int wanted = widest + 2 * places->frameWidth() + 16;
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() == 2 && sizes[0] < wanted)
      splitter->setSizes({wanted, std::max(0, sizes[0] + sizes[1] - wanted)});
  }
}

// The dialog over the middle of the window it belongs to, kept on the
// screen, at a size that leaves the file list room for its columns the
// first time it shows (later, at the size the user gave it).
void PlaceOverItsWindow(QFileDialog& dialog) {
  QWidget* window = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
  QScreen* screen = window != nullptr ? window->screen() : dialog.screen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  if (!dialog.property("zk-sized").toBool()) {
    QSize size = dialog.sizeHint().expandedTo(QSize(780, 480));
    if (available.isValid()) size = size.boundedTo(available.size() * 9 / 10);
    dialog.resize(size);
    dialog.setProperty("zk-sized", true);
  }
  if (window == nullptr) return;
  QPoint top_left =
      window->frameGeometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2);
  if (available.isValid()) {
    top_left.setX(std::clamp(top_left.x(), available.left(),
                             std::max(available.left(), available.right() - dialog.width())));
    top_left.setY(std::clamp(top_left.y(), available.top(),
                             std::max(available.top(), available.bottom() - dialog.height())));
  }
  dialog.move(top_left);
}

}  // namespace

void SetSaveFilter(QFileDialog& dialog, bool sfv) { SetSaveFilter(dialog, sfv, QString()); }

namespace {

// The descriptions of the two forms of a list of a hash, with the
// extension in place.
QString GnuFilterText(const QString& extension) {
  return ToQString(Fill(Tr("GNU形式のチェックサムファイル(*.{0})"), {extension.toStdString()}));
}
QString BsdFilterText(const QString& extension) {
  return ToQString(Fill(Tr("BSD形式のチェックサムファイル(*.{0})"), {extension.toStdString()}));
}

}  // namespace

void SetSaveFilter(QFileDialog& dialog, bool sfv, const QString& digest_extension) {
  QStringList filters = NameFiltersFromBarList(ToQString(Tr(kSaveFilter)));
  if (sfv)
    filters.insert(
        1, NameFiltersFromBarList(ToQString(Tr("SFVファイル(*.sfv)") + "|" + kSfvMask)).front());
  if (sfv && !digest_extension.isEmpty()) {
    const QString mask = QLatin1String("|*.") + digest_extension;
    filters.insert(2, NameFiltersFromBarList(GnuFilterText(digest_extension) + mask).front());
    filters.insert(3, NameFiltersFromBarList(BsdFilterText(digest_extension) + mask).front());
  }
  if (filters != dialog.nameFilters()) dialog.setNameFilters(filters);
}

QString DigestFormOfFilter(const QString& name_filter) {
  const QString suffix = SuffixOfFilter(name_filter);
  if (suffix.isEmpty()) return {};
  if (name_filter.startsWith(GnuFilterText(suffix))) return QStringLiteral("gnu");
  if (name_filter.startsWith(BsdFilterText(suffix))) return QStringLiteral("bsd");
  return {};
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
  QFileDialog* dialog = CreateDialog(parent, QFileDialog::DontConfirmOverwrite);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  SetSaveFilter(*dialog, false);
  SelectFilterIndex(*dialog, 2);
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  return dialog;
}

QFileDialog* CreateOpenDialog(QWidget* parent) {
  QFileDialog* dialog = CreateDialog(parent, {});
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  return dialog;
}

QFileDialog* CreatePathsDialog(QWidget* parent) {
  QFileDialog* dialog = CreateDialog(parent, {});
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  return dialog;
}

std::optional<QStringList> RunPathsDialog(QFileDialog& dialog, bool folder, const QString& start) {
  dialog.setWindowTitle(ToQString(folder ? Tr("フォルダを開く") : Tr("ファイルを開く")));
  dialog.setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFiles);
  dialog.setOption(QFileDialog::ShowDirsOnly, folder);
  dialog.setNameFilters(
      NameFiltersFromBarList(ToQString(Tr("全てのファイル(*.*)")) + QLatin1String("|*")));
  if (!start.isEmpty()) dialog.setDirectory(start);
  PlaceOverItsWindow(dialog);
  FitColumns(dialog);
  return ModalSeam::RunForPaths(dialog);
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
  PlaceOverItsWindow(dialog);
  FitColumns(dialog);
  const std::optional<QString> chosen = ModalSeam::Run(dialog);
  // Return pressed while the name's completion list shows accepts the
  // dialog but leaves the list open, on its own, taking the next click.
  if (name_edit != nullptr && name_edit->completer() != nullptr)
    name_edit->completer()->popup()->hide();
  return chosen;
}

}  // namespace zk
