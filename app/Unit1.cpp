#include "app/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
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
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyleOptionComplex>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>
#include <span>
#include <utility>

#include "app/modal_seam.h"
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

const char* const kCutSizeItems[] = {"1",   "2",   "4",    "8",    "16",   "32",   "64",   "128",
                                     "256", "512", "1024", "2048", "4096", "8192", "16384"};
constexpr int kCutSizeDefault = 8;  // "256"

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

// The drop-down arrow of CRCset, narrower than the desktop style draws it:
// the design's 53 pixels must show "16bit" and "32bit" whole, and the
// style's own arrow leaves room for four characters only.
constexpr int kNarrowArrowWidth = 13;

// A style that draws drop-down lists with the narrow arrow, the text field
// growing by what the arrow gives up. Everything else is the desktop style.
class NarrowArrowStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_ComboBox || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
      return rect;
    const int spare =
        QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() -
        kNarrowArrowWidth;
    if (spare <= 0) return rect;
    // The arrow keeps its outer edge; the field takes the rest.
    const bool left_to_right = option->direction != Qt::RightToLeft;
    if (sub == SC_ComboBoxArrow) {
      if (left_to_right)
        rect.setLeft(rect.left() + spare);
      else
        rect.setRight(rect.right() - spare);
    } else if (left_to_right) {
      rect.setRight(rect.right() + spare);
    } else {
      rect.setLeft(rect.left() - spare);
    }
    return rect;
  }
};

// One instance for the application, owned by it, so that it outlives every
// control drawn with it.
QStyle* NarrowArrowStyleInstance() {
  static QPointer<NarrowArrowStyle> style;
  if (style.isNull()) {
    style = new NarrowArrowStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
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
  // Smaller than its design the top row's controls would overlap and the
  // log vanish; larger, the log grows.
  setMinimumSize(kDesignClientWidth, kDesignClientHeight);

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
  for (const zk::FunctionRow& row : zk::FunctionTable()) fsel->addItem(Text(row.item_text));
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
  CRCset->setStyle(NarrowArrowStyleInstance());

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
  SetKeyboardOrder();

  connect(fsel, &QComboBox::currentIndexChanged, this, &TForm1::fselChange);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(S1, &QAction::triggered, this, &TForm1::S1Click);
  connect(Copy1, &QAction::triggered, this, &TForm1::Copy1Click);
  connect(A1, &QAction::triggered, this, &TForm1::A1Click);
  connect(L1, &QAction::triggered, this, &TForm1::L1Click);
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });
}

void TForm1::SetKeyboardOrder() {
  // Tab walks the top row left to right (hidden controls are skipped), then
  // the log; the selector has the focus first, as the first control of the
  // row.
  QWidget* const order[] = {fsel, hededit, sizelist, cutsize, CRCset, extedit, Button1, Memo1};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  fsel->setFocus();

  // Shift+F10 opens the log's popup menu as the Menu key does.
  auto* menu_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), Memo1);
  menu_key->setContext(Qt::WidgetShortcut);
  connect(menu_key, &QShortcut::activated, this, &TForm1::PopupMenuFromKeyboard);
}

void TForm1::PopupMenuFromKeyboard() {
  // The event Qt sends for the Menu key: placed at the caret.
  const QPoint pos = Memo1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, Memo1->mapToGlobal(pos));
  QCoreApplication::sendEvent(Memo1, &event);
}

void TForm1::FormCreate() {
  // The CRC-16 table is built at compile time; what is left of the creation
  // event is becoming a drop target.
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
  TakeDrop(std::move(paths));
}

void TForm1::TakeDrop(std::vector<std::string> paths) {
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
  const std::span<const zk::FunctionRow> table = zk::FunctionTable();
  if (index < 0 || index >= static_cast<int>(table.size())) return;
  const zk::FunctionRow& row = table[static_cast<std::size_t>(index)];
  CRCset->setVisible(row.options & zk::kCrcWidthOption);
  cutsize->setVisible(row.options & zk::kCutSizeOption);
  Label1->setVisible(row.options & zk::kCutSizeOption);
  hededit->setVisible(row.options & zk::kDummyOptions);
  sizelist->setVisible(row.options & zk::kDummyOptions);
  extedit->setVisible(row.options & zk::kDummyOptions);
  SaveDialog1->setDefaultSuffix(QLatin1String(row.save_suffix));
  SelectFilterIndex(*SaveDialog1, row.save_filter_index);
}

void TForm1::Button1Click() { SetAbortFlag(1); }

void TForm1::S1Click() {
  // The dialog opens where the functions last worked, as the design's dialog
  // without an initial folder does.
  SaveDialog1->setDirectory(QDir::currentPath());
  const std::optional<QString> path = RunFileDialog(*SaveDialog1, save_file_name_);
  if (!path) return;
  save_file_name_ = QFileInfo(*path).fileName();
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
  // A bare name is looked for in the folder of the file the function works
  // on, where the functions look for the files they ask about.
  const QDir folder =
      State.drop.FileCount == 0
          ? QDir::current()
          : QFileInfo(QFile::decodeName(QByteArray::fromStdString(State.drop.FileList[0])))
                .absoluteDir();
  const QFileInfo preset(folder, open_file_name_);
  OpenDialog1->setDirectory(preset.absolutePath());
  const std::optional<QString> chosen = RunFileDialog(*OpenDialog1, preset.fileName());
  if (!chosen) return std::nullopt;
  open_file_name_ = *chosen;
  return LocalPathBytes(*chosen);
}

std::optional<QString> TForm1::RunFileDialog(QFileDialog& dialog, const QString& proposed) {
  // The dialog is kept between uses, and so is its name field: without a
  // fresh start it would show the last path typed, with the caret after it.
  dialog.selectFile(proposed);
  auto* name_edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name_edit != nullptr) {
    name_edit->setText(proposed);
    name_edit->selectAll();
  }
  const std::optional<QString> chosen = zk::ModalSeam::Run(dialog);
  // Return pressed while the name's completion list shows accepts the
  // dialog but leaves the list open, on its own, taking the next click.
  if (name_edit != nullptr && name_edit->completer() != nullptr)
    name_edit->completer()->popup()->hide();
  return chosen;
}

// --- event pump and option controls ---

void TForm1::ProcessMessages() {
  if (std::chrono::steady_clock::now() - last_pump_ < kPumpInterval) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Counted from the end: a pump that ran a dialog opened from the popup
  // menu does not make the next call pump again at once.
  last_pump_ = std::chrono::steady_clock::now();
}

zk::CrcWidth TForm1::SelectedCrcWidth() const {
  // Item 0 is "16bit"; any other item counts as 32, as it always has.
  return CRCset->currentIndex() == 0 ? zk::CrcWidth::Crc16 : zk::CrcWidth::Crc32;
}

std::uint32_t TForm1::CutSizeKib() const {
  // The items are the whole numbers 1 to 16384.
  return static_cast<std::uint32_t>(cutsize->currentText().toUInt());
}

zk::DummyNaming TForm1::DummyNamingOptions() const {
  zk::DummyNaming naming;
  naming.prefix = Utf8(hededit->text());
  naming.extension = Utf8(extedit->text());
  switch (sizelist->currentIndex()) {
    case 1:
      naming.unit = zk::SizeUnit::KB;
      break;
    case 2:
      naming.unit = zk::SizeUnit::MB;
      break;
    default:
      naming.unit = zk::SizeUnit::Byte;
      break;
  }
  return naming;
}
