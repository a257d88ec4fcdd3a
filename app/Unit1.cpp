#include "app/Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>
#include <utility>

#include "app/modal_seam.h"
#include "checksum/crc_tables.h"
#include "core/error.h"
#include "core/logfile.h"
#include "shell/dispatch.h"

TForm1* Form1 = nullptr;

namespace {

// The design's client area; anchored controls keep their distances to the
// edges they are anchored to.
constexpr int kDesignClientWidth = 404;
constexpr int kDesignClientHeight = 275;
constexpr int kProgressBarHeight = 13;

// The event pump runs at most this often. The checksum loops call
// ProcessMessages once per 64 KiB chunk, thousands of times a second; a pump
// every few milliseconds keeps the abort button, the selector and the log's
// menu answering and the window repainting, while the calls in between cost
// one read of the steady clock (a vDSO call, no system call).
constexpr std::chrono::milliseconds kPumpInterval{5};

constexpr char kStartLine[] = "機能を選択し、ファイルをウィンドウにドロップしてください";
constexpr char kSaveFilter[] =
    "CRCファイル(*.crc)|*.crc|テキストファイル(*.txt)|*.txt|全てのファイル(*.*)|*.*";

// Item texts of fsel; item 7 is written in half-width katakana, unlike the
// full-width "ファイル" of the other items.
const char* const kFselItems[] = {
    "ZKZK",
    "CRCの算出",
    "CRCの比較",
    "CRCをファイル名に付加",
    "ファイル名のCRCを比較",
    "ファイル名からCRCを削除",
    "ファイルの末尾カット",
    "ダミーﾌｧｲﾙ作成",
};
const char* const kCutSizeItems[] = {"1",   "2",   "4",    "8",    "16",   "32",   "64",   "128",
                                     "256", "512", "1024", "2048", "4096", "8192", "16384"};
constexpr int kCutSizeDefault = 8;  // "256"

// What fselChange makes of the window for each selector item: the option
// controls left visible and the save dialog's proposal.
struct FselView {
  bool crc_set, cut_size, label, hed_edit, size_list, ext_edit;
  const char* save_suffix;
  int save_filter_index;  // 1-based, as the filter's pairs count
};
constexpr FselView kFselViews[] = {
    {false, false, false, false, false, false, "txt", 2},  // ZKZK
    {true, false, false, false, false, false, "crc", 1},   // CRCの算出
    {false, false, false, false, false, false, "txt", 2},  // CRCの比較
    {true, false, false, false, false, false, "txt", 2},   // CRCをファイル名に付加
    {false, false, false, false, false, false, "txt", 2},  // ファイル名のCRCを比較
    {false, false, false, false, false, false, "txt", 2},  // ファイル名からCRCを削除
    {false, true, true, false, false, false, "txt", 2},    // ファイルの末尾カット
    {false, false, false, true, true, true, "txt", 2},     // ダミーﾌｧｲﾙ作成
};

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8); }
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Paths cross to the functions as the file system's bytes.
std::string LocalPathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The window's proportional Japanese font and the fixed-pitch one in which a
// double-byte character is two cells wide, for the columns of the log.
QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  return font;
}

QFont FixedFont() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(12);
  return font;
}

void SelectFilterIndex(QFileDialog& dialog, int index) {
  const QStringList filters = dialog.nameFilters();
  if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
}

std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;  // a web link or a remote share's URL
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.push_back(LocalPathBytes(path));
  }
  return paths;
}

// A drop is taken as a copy: accepting a move could make the source delete
// what it dropped.
void AcceptAsCopy(QDropEvent* event) {
  if (event->possibleActions() & Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->acceptProposedAction();
  }
}

}  // namespace

QStringList NameFiltersFromBarList(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& mask : masks) {
      mask = mask.trimmed();
      if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
    }
    filters << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  CreateControls();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(zk::kAppTitle));
  setFont(WindowFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(kDesignClientWidth, kDesignClientHeight);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  // Read-only still lets the user select with the keyboard and copy.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFont(FixedFont());
  Memo1->setPlainText(Text(kStartLine));
  log_has_lines_ = true;
  // Files dropped on the log go to the window's intake, not into the text.
  Memo1->setAcceptDrops(false);
  Memo1->viewport()->setAcceptDrops(false);
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

  fsel = new QComboBox(this);
  for (const char* item : kFselItems) fsel->addItem(Text(item));
  fsel->setCurrentIndex(zk::kFselZkzk);

  cutsize = new QComboBox(this);
  for (const char* item : kCutSizeItems) cutsize->addItem(Text(item));
  cutsize->setCurrentIndex(kCutSizeDefault);
  cutsize->setFont(FixedFont());

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                          QFileDialog::HideNameFilterDetails);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters(NameFiltersFromBarList(Text(kSaveFilter)));
  SelectFilterIndex(*SaveDialog1, 2);
  SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label1 = new QLabel(QStringLiteral("KB"), this);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  PopupMenu1 = new QMenu(this);
  S1 = PopupMenu1->addAction(Text("ファイルに保存(&S)"));
  Copy1 = PopupMenu1->addAction(Text("コピー(&C)"));
  A1 = PopupMenu1->addAction(Text("全て選択(&A)"));
  L1 = PopupMenu1->addAction(Text("クリア(&L)"));

  Button1 = new QPushButton(Text("中止"), this);
  Button1->setAutoDefault(false);

  CRCset = new QComboBox(this);
  CRCset->addItems({QStringLiteral("16bit"), QStringLiteral("32bit")});
  CRCset->setCurrentIndex(1);
  CRCset->setFont(FixedFont());

  extedit = new QLineEdit(QStringLiteral(".txt"), this);
  extedit->setToolTip(Text("拡張子"));
  extedit->setAcceptDrops(false);

  hededit = new QLineEdit(this);
  hededit->setToolTip(Text("ダミーファイルの先頭につける文字列"));
  hededit->setAcceptDrops(false);

  sizelist = new QComboBox(this);
  sizelist->addItems({QStringLiteral("Byte"), QStringLiteral("KB"), QStringLiteral("MB")});
  sizelist->setCurrentIndex(0);
  sizelist->setToolTip(Text("ファイル名に含めるファイルサイズの単位"));

  // Designer names, so that the controls can be found by name.
  const std::pair<QObject*, const char*> names[] = {
      {Memo1, "Memo1"},
      {fsel, "fsel"},
      {cutsize, "cutsize"},
      {SaveDialog1, "SaveDialog1"},
      {OpenDialog1, "OpenDialog1"},
      {ProgressBar1, "ProgressBar1"},
      {Label1, "Label1"},
      {PopupMenu1, "PopupMenu1"},
      {S1, "S1"},
      {Copy1, "Copy1"},
      {A1, "A1"},
      {L1, "L1"},
      {Button1, "Button1"},
      {CRCset, "CRCset"},
      {extedit, "extedit"},
      {hededit, "hededit"},
      {sizelist, "sizelist"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

  // Only the selector and the abort button show at start: the design state
  // matches item 0 without a call to fselChange.
  for (QWidget* option : {static_cast<QWidget*>(cutsize), static_cast<QWidget*>(CRCset),
                          static_cast<QWidget*>(extedit), static_cast<QWidget*>(hededit),
                          static_cast<QWidget*>(sizelist), static_cast<QWidget*>(Label1)})
    option->setVisible(false);

  placements_ = {
      {fsel, 3, 6, 158, 20, Anchor::TopLeft},
      {hededit, 164, 4, 57, 20, Anchor::TopRight},
      {sizelist, 236, 4, 61, 20, Anchor::TopRight},
      {cutsize, 237, 6, 77, 20, Anchor::TopRight},
      {CRCset, 285, 6, 53, 20, Anchor::TopRight},
      {extedit, 304, 4, 37, 20, Anchor::TopRight},
      {Label1, 319, 4, 25, 25, Anchor::TopRight},
      {Button1, 347, 8, 49, 17, Anchor::TopRight},
      {Memo1, 0, 32, 404, 230, Anchor::AllSides},
      {ProgressBar1, 0, 262, 404, kProgressBarHeight, Anchor::DockBottom},
  };
  PlaceControls();

  connect(fsel, &QComboBox::currentIndexChanged, this, &TForm1::fselChange);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(S1, &QAction::triggered, this, &TForm1::S1Click);
  connect(Copy1, &QAction::triggered, this, &TForm1::Copy1Click);
  connect(A1, &QAction::triggered, this, &TForm1::A1Click);
  connect(L1, &QAction::triggered, this, &TForm1::L1Click);
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });
}

void TForm1::FormCreate() {
  zk::FillCrc16Table();
  setAcceptDrops(true);
}

void TForm1::PlaceControls() {
  const int dw = width() - kDesignClientWidth;
  const int dh = height() - kDesignClientHeight;
  for (const Placement& p : placements_) {
    switch (p.anchor) {
      case Anchor::TopLeft:
        p.control->setGeometry(p.left, p.top, p.width, p.height);
        break;
      case Anchor::TopRight:
        p.control->setGeometry(p.left + dw, p.top, p.width, p.height);
        break;
      case Anchor::AllSides:
        p.control->setGeometry(p.left, p.top, std::max(0, p.width + dw),
                               std::max(0, p.height + dh));
        break;
      case Anchor::DockBottom:
        p.control->setGeometry(0, height() - p.height, width(), p.height);
        break;
    }
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

// --- drop intake ---

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalPaths(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  AcceptAsCopy(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) { AcceptAsCopy(event); }

void TForm1::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalPaths(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  AcceptAsCopy(event);
  // The drop is released before the function runs, so that the file
  // manager is not held for the length of a long checksum. No second drop
  // can come in between.
  setAcceptDrops(false);
  QMetaObject::invokeMethod(
      this, [this, paths = std::move(paths)] { WMDropFiles(paths); }, Qt::QueuedConnection);
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
  try {
    // However the function ends, the window takes drops again, before the
    // error box of an exception shows.
    struct AcceptDropsAgain {
      TForm1* form;
      ~AcceptDropsAgain() { form->setAcceptDrops(true); }
    } guard{this};
    zk::RunDrop(*this, State, paths, fsel->currentIndex(), [this] {
      setAcceptDrops(false);
      raise();
      activateWindow();
    });
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
}

void TForm1::ShowErrorBox(const std::string& message) {
  QMessageBox box(this);
  box.setWindowTitle(QString::fromUtf8(zk::kAppTitle));
  box.setIcon(QMessageBox::Critical);
  box.setTextFormat(Qt::PlainText);
  box.setText(Text(zk::ErrorBoxText(message)));
  box.setStandardButtons(QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  zk::ModalSeam::Run(box);
}

// --- selector, abort button, popup menu ---

void TForm1::fselChange() {
  const int index = fsel->currentIndex();
  if (index < 0 || index >= static_cast<int>(std::size(kFselViews))) return;
  const FselView& view = kFselViews[index];
  CRCset->setVisible(view.crc_set);
  cutsize->setVisible(view.cut_size);
  Label1->setVisible(view.label);
  hededit->setVisible(view.hed_edit);
  sizelist->setVisible(view.size_list);
  extedit->setVisible(view.ext_edit);
  SaveDialog1->setDefaultSuffix(QLatin1String(view.save_suffix));
  SelectFilterIndex(*SaveDialog1, view.save_filter_index);
}

void TForm1::Button1Click() { SetAbortFlag(1); }

void TForm1::S1Click() {
  // The dialog opens where the functions last worked, as the design's dialog
  // without an initial folder does.
  SaveDialog1->setDirectory(QDir::currentPath());
  const std::optional<QString> path = zk::ModalSeam::Run(*SaveDialog1);
  if (!path) return;
  try {
    zk::SaveLogFile(LocalPathBytes(*path), LogLines());
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
}

void TForm1::Copy1Click() { Memo1->copy(); }

void TForm1::A1Click() { Memo1->selectAll(); }

void TForm1::L1Click() { ClearLog(); }

// --- log ---

std::vector<std::string> TForm1::LogLines() const {
  std::vector<std::string> lines;
  if (!log_has_lines_) return lines;
  for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(Utf8(block.text()));
  return lines;
}

void TForm1::ClearLog() {
  Memo1->clear();
  log_has_lines_ = false;
}

void TForm1::AppendLogLine(const std::string& line) {
  if (log_has_lines_ && Memo1->document()->isEmpty()) {
    // The log holds one empty line, which appendPlainText would take for an
    // empty log and write into.
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(Text(line));
  } else {
    Memo1->appendPlainText(Text(line));
  }
  log_has_lines_ = true;
}

// --- progress bar ---

void TForm1::SetProgressMax(std::int64_t max) {
  progress_max_ = max;
  SyncProgressBar();
}

void TForm1::SetProgressPosition(std::int64_t position) {
  progress_position_ = position;
  // The checksum loops set the position once per chunk; the bar follows at
  // the next pass of the event loop rather than repainting every time.
  if (progress_sync_queued_) return;
  progress_sync_queued_ = true;
  QMetaObject::invokeMethod(this, &TForm1::SyncProgressBar, Qt::QueuedConnection);
}

void TForm1::SyncProgressBar() {
  progress_sync_queued_ = false;
  // A maximum of 0 would turn the bar into a busy indicator; the design's bar
  // then stays empty. Beyond int range the bar shows the same fraction.
  const std::int64_t max = std::max<std::int64_t>(progress_max_, 0);
  const std::int64_t position = std::clamp<std::int64_t>(progress_position_, 0, max);
  if (max == 0) {
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
  } else if (max <= INT_MAX) {
    ProgressBar1->setRange(0, static_cast<int>(max));
    ProgressBar1->setValue(static_cast<int>(position));
  } else {
    ProgressBar1->setRange(0, INT_MAX);
    ProgressBar1->setValue(static_cast<int>(static_cast<long double>(position) * INT_MAX / max));
  }
}

// --- message boxes and the open dialog ---

zk::MsgResult TForm1::MessageDlg(const std::string& text, zk::MsgKind kind,
                                 zk::MsgButtons buttons) {
  QMessageBox box(this);
  const bool warning = kind == zk::MsgKind::Warning;
  box.setWindowTitle(Text(warning ? "警告" : "情報"));
  box.setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
  box.setTextFormat(Qt::PlainText);
  box.setText(Text(text));
  if (buttons == zk::MsgButtons::Ok) {
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  } else {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(Text("はい(&Y)"));
    box.button(QMessageBox::No)->setText(Text("いいえ(&N)"));
  }
  switch (zk::ModalSeam::Run(box)) {
    case QMessageBox::Ok:
      return zk::MsgResult::Ok;
    case QMessageBox::Yes:
      return zk::MsgResult::Yes;
    case QMessageBox::No:
      return zk::MsgResult::No;
    default:
      return zk::MsgResult::Cancel;
  }
}

void TForm1::SetOpenDialogTitle(const std::string& title) {
  OpenDialog1->setWindowTitle(Text(title));
}

void TForm1::SetOpenDialogFilter(const std::string& filter) {
  OpenDialog1->setNameFilters(NameFiltersFromBarList(Text(filter)));
}

void TForm1::SetOpenDialogFileName(const std::string& file_name) {
  open_file_name_ = QFile::decodeName(QByteArray::fromStdString(file_name));
}

std::optional<std::string> TForm1::ExecuteOpenDialog() {
  // A bare name is looked for in the current folder, where the functions
  // have just gone.
  const QFileInfo preset(QDir::current(), open_file_name_);
  OpenDialog1->setDirectory(preset.absolutePath());
  OpenDialog1->selectFile(preset.fileName());
  const std::optional<QString> chosen = zk::ModalSeam::Run(*OpenDialog1);
  if (!chosen) return std::nullopt;
  open_file_name_ = *chosen;
  return LocalPathBytes(*chosen);
}

// --- event pump and option controls ---

void TForm1::ProcessMessages() {
  if (std::chrono::steady_clock::now() - last_pump_ < kPumpInterval) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Counted from the end: a pump that ran a dialog opened from the popup
  // menu does not make the next call pump again at once.
  last_pump_ = std::chrono::steady_clock::now();
}

int TForm1::CrcSetIndex() const { return CRCset->currentIndex(); }

std::string TForm1::CutSizeText() const { return Utf8(cutsize->currentText()); }

int TForm1::SizeListIndex() const { return sizelist->currentIndex(); }

std::string TForm1::ExtEditText() const { return Utf8(extedit->text()); }

std::string TForm1::HedEditText() const { return Utf8(hededit->text()); }
