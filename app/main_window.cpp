#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLatin1String>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <iterator>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "app/drop_events.h"
#include "app/drop_overlay.h"
#include "app/file_dialogs.h"
#include "app/fonts.h"
#include "app/message_boxes.h"
#include "app/modal_seam.h"
#include "app/name_filters.h"
#include "app/narrow_arrow_style.h"
#include "app/option_rules.h"
#include "app/qt_strings.h"
#include "app/results_view.h"
#include "core/text.h"
#include "crclist/digest_lines.h"
#include "shell/dispatch.h"
#include "shell/log_save.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {
namespace {

// The design's client area; anchored controls keep their distances to the
// edges they are anchored to. The window never gets smaller than it.
constexpr QSize kDesignClientSize(404, 275);
// The size the window opens at when it remembers none: wider than the
// design, so that a CRC list of typical names shows whole rows (a hundred
// columns of the log's font) and the options have room for their labels.
constexpr QSize kDefaultClientSize(640, 420);
constexpr int kProgressBarHeight = 13;
// The top row's options stand to the right of the function list, this far
// from it and from the abort button; where they do not fit there, they
// stand on a row of their own below it, this high, from the function
// list's left edge on.
constexpr int kOptionRowGap = 6;
constexpr int kOptionRowHeight = 26;
constexpr int kRowLeft = 3;

// While a function runs on its thread, the window looks at what the run
// handed over this often: the log's new lines, a question, the bar and the
// status line. A look costs a lock and a few reads, and a question is asked
// within a few hundredths of a second.
constexpr std::chrono::milliseconds kRunLookInterval{40};
// The lines of the log that a look shows at most: a few milliseconds of
// layout. A run that logs faster has its lines shown over the next looks.
constexpr std::size_t kLinesPerLook = 2000;

// The count of collected files shows once a collection has lasted this
// long, and changes no more often: a few times a second is as fast as a
// changing number can be read, and the drop of a few files never flashes
// it.
constexpr std::chrono::milliseconds kCountInterval{200};

// The row of the function at `index` of the function list; nothing for an
// index outside it.
const FunctionRow* RowAt(int index) {
  const std::span<const FunctionRow> table = FunctionTable();
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

constexpr const char* kRunsText = TrLater("ドロップすると「{0}」を実行します");
constexpr const char* kBusyText = TrLater("実行中です。終わってからドロップしてください");
constexpr const char* kRefusedText =
    TrLater("実行中のため、ドロップを受け付けませんでした。終わってからドロップしてください");
constexpr const char* kWideLinesText =
    TrLater("右に続きのある行があります。横にスクロールすると見えます");

constexpr const char* kStartLine =
    TrLater("機能を選択し、ファイルをウィンドウにドロップしてください");

// Unseen, and no place to break a line.
constexpr char16_t kWordJoiner = 0x2060;

// The progress line's count: files done of all.
constexpr const char* kFilesDoneText = TrLater("{1}個中{0}個");

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  CreateControls();
  RestoreSettings();
  run_look_ = new QTimer(this);
  run_look_->setInterval(kRunLookInterval);
  connect(run_look_, &QTimer::timeout, this, &MainWindow::LookAtRun);
  // A drop target only once every control is there to run a drop. It stays
  // one while a function runs, so that it can say why a drop then is
  // refused.
  setAcceptDrops(true);
}

MainWindow::~MainWindow() {
  // A run still going stops, its questions answered as cancelled, before
  // the controls it reports to go.
  SetAbortFlag(1);
  run_thread_.Abandon();
}

void MainWindow::CreateControls() {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QString::fromUtf8(kAppTitle));
  setFont(WindowFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(kDefaultClientSize);

  log_view = new QPlainTextEdit(this);
  log_view->setReadOnly(true);
  // Read-only still lets the user select with the keyboard and copy.
  log_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  log_view->setLineWrapMode(QPlainTextEdit::NoWrap);
  log_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_view->setFont(FixedPitchFont());
  log_view->setPlainText(ToQString(Tr(kStartLine)));
  log_has_lines_ = true;
  // Files dropped on the log go to the window's intake, not into the text.
  log_view->setAcceptDrops(false);
  log_view->viewport()->setAcceptDrops(false);
  log_view->setContextMenuPolicy(Qt::CustomContextMenu);

  function_list = new QComboBox(this);
  for (const FunctionRow& row : FunctionTable())
    function_list->addItem(ToQString(Tr(row.item_text)));
  function_list->setCurrentIndex(kBlockRepairFunction);

  // Created hidden, as the function list's first function reads no options.
  options = OptionControls::Create(this, AllOptions(), FixedPitchFont(), NarrowArrowStyle());

  save_dialog = CreateSaveDialog(this);
  open_dialog = CreateOpenDialog(this);

  progress_bar = new QProgressBar(this);
  progress_bar->setRange(0, 100);
  progress_bar->setValue(0);
  progress_bar->setTextVisible(false);
  // The bar is the window's status line as well: its text (the count of
  // collected files, or what the status line says), when it has one,
  // stands over it, in a size that fits its height.
  progress_bar->setAlignment(Qt::AlignCenter);
  QFont status_font = font();
  status_font.setPixelSize(kProgressBarHeight - 2);
  progress_bar->setFont(status_font);

  drop_overlay = new DropOverlay(this);

  log_menu = new QMenu(this);
  save_log_action = log_menu->addAction(ToQString(Tr("ファイルに保存(&S)")));
  copy_action = log_menu->addAction(ToQString(Tr("コピー(&C)")));
  select_all_action = log_menu->addAction(ToQString(Tr("全て選択(&A)")));
  clear_log_action = log_menu->addAction(ToQString(Tr("クリア(&L)")));

  abort_button = new QPushButton(ToQString(Tr("中止")), this);
  abort_button->setAutoDefault(false);

  menus = WindowMenus::Create(this, log_menu->actions());
  paths_dialog = CreatePathsDialog(this);
  // Smaller than its design, below the menu bar, the top row's controls
  // would overlap and the log vanish; larger, the log grows.
  setMinimumSize(kDesignClientSize + QSize(0, menus.bar->sizeHint().height()));

  // What each control does, for the pointer and for a screen reader.
  const std::tuple<QWidget*, const char*, const char*> described[] = {
      {function_list, TrLater("機能"),
       TrLater("ドロップしたファイルやフォルダに実行する機能を選びます")},
      {abort_button, TrLater("中止"), TrLater("実行中の処理を中止します（Esc）")},
      {log_view, TrLater("ログ"),
       TrLater("実行した処理の結果です。右クリックで保存、コピー、クリアができます")},
      {progress_bar, TrLater("進み具合"), TrLater("実行中の処理の進み具合です")},
  };
  for (const auto& [control, name, tip] : described) {
    control->setAccessibleName(ToQString(Tr(name)));
    control->setToolTip(ToQString(Tr(tip)));
  }

  // Named as the members, so that the controls can be found by name.
  const std::pair<QObject*, const char*> names[] = {
      {log_view, "log_view"},
      {function_list, "function_list"},
      {save_dialog, "save_dialog"},
      {open_dialog, "open_dialog"},
      {progress_bar, "progress_bar"},
      {log_menu, "log_menu"},
      {save_log_action, "save_log_action"},
      {copy_action, "copy_action"},
      {select_all_action, "select_all_action"},
      {clear_log_action, "clear_log_action"},
      {abort_button, "abort_button"},
      {paths_dialog, "paths_dialog"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

  // The top row, the function list on the left and the rest on the right;
  // below it the log, which takes up any growth, and the bar at the bottom.
  top_row_ = {{function_list, {kRowLeft, 6, 158, 20}, Anchor::TopLeft},
              {abort_button, {347, 8, 49, 17}, Anchor::TopRight}};
  placements_.push_back({log_view, {0, 54, 404, 208}, Anchor::AllSides});
  placements_.push_back({progress_bar, {0, 262, 404, kProgressBarHeight}, Anchor::DockBottom});
  CreateResultsView();
  PlaceControls();
  SetKeyboardOrder();

  connect(function_list, &QComboBox::currentIndexChanged, this, &MainWindow::ApplySelectedFunction);
  // A bare name takes the extension of the type the user picks, or the
  // function's own for all files.
  connect(save_dialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    const QString suffix = SuffixOfFilter(filter);
    if (!suffix.isEmpty())
      save_dialog->setDefaultSuffix(suffix);
    else if (const FunctionRow* row = RowAt(function_list->currentIndex()))
      save_dialog->setDefaultSuffix(QLatin1String(row->save_suffix));
  });
  connect(abort_button, &QPushButton::clicked, this, &MainWindow::RequestAbort);
  // Escape stops a run from wherever the focus is, as the button does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (running_) RequestAbort();
  });
  connect(save_log_action, &QAction::triggered, this, &MainWindow::SaveLog);
  connect(copy_action, &QAction::triggered, log_view, &QPlainTextEdit::copy);
  connect(select_all_action, &QAction::triggered, log_view, &QPlainTextEdit::selectAll);
  connect(clear_log_action, &QAction::triggered, this, &MainWindow::ClearLog);
  connect(menus.open_files, &QAction::triggered, this, &MainWindow::OpenFilesFromDialog);
  connect(menus.open_folder, &QAction::triggered, this, &MainWindow::OpenFolderFromDialog);
  connect(menus.verify_again, &QAction::triggered, this, &MainWindow::VerifyAgain);
  connect(menus.quit, &QAction::triggered, this, &QWidget::close);
  connect(log_view, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { log_menu->popup(log_view->viewport()->mapToGlobal(pos)); });
  // Lines that go on beyond the log's right edge are announced.
  connect(log_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
          &MainWindow::UpdateStatusLine);
  connect(log_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          &MainWindow::UpdateStatusLine);
}

void MainWindow::RestoreSettings() {
  function_list->setCurrentIndex(settings_.Function(kBlockRepairFunction));
  settings_.RestoreOptions(options);
  KeepOptionsChoosable(options);
  ApplySelectedFunction();
  UpdateMenus();
  const QByteArray geometry = settings_.Geometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  // Written as they change, from here on.
  connect(function_list, &QComboBox::currentIndexChanged, this,
          [this](int index) { settings_.SetFunction(index); });
  options.ConnectChanged(this, [this] {
    KeepOptionsChoosable(options);
    settings_.SetOptions(options);
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run stops as the abort button stops it, every older file kept,
    // and the window closes once it has returned.
    event->ignore();
    CloseForStopSignal();
    return;
  }
  settings_.SetGeometry(saveGeometry());
  QWidget::closeEvent(event);
}

void MainWindow::SetKeyboardOrder() {
  // Tab walks the top row left to right (hidden controls are skipped), then
  // the log; the function list has the focus first, as the first control of
  // the row.
  std::vector<QWidget*> order = {function_list};
  std::ranges::copy(options.LeftToRight(), std::back_inserter(order));
  order.push_back(abort_button);
  // The tabs of the log and the results, then the one shown.
  order.insert(order.end(),
               {view_tabs, log_view, results_view->problems_only, results_view->table});
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  function_list->setFocus();

  // Shift+F10 opens the log's menu as the Menu key does.
  auto* menu_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), log_view);
  menu_key->setContext(Qt::WidgetShortcut);
  connect(menu_key, &QShortcut::activated, this, &MainWindow::OpenLogMenuAtCaret);
}

void MainWindow::OpenLogMenuAtCaret() {
  // The event Qt sends for the Menu key: placed at the caret.
  const QPoint pos = log_view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, log_view->mapToGlobal(pos));
  QCoreApplication::sendEvent(log_view, &event);
}

void MainWindow::PlaceControls() {
  const int menu_height = menus.bar->sizeHint().height();
  menus.bar->setGeometry(0, 0, width(), menu_height);
  const QRect below_menu(0, menu_height, width(), height() - menu_height);
  PlaceAnchored(top_row_, kDesignClientSize, below_menu);
  // The function list as wide as its longest item, in the window's
  // language.
  function_list->resize(std::max(function_list->width(), function_list->sizeHint().width()),
                        function_list->height());
  // The options, each after its label, end where the design's end
  // (following the right edge) when they fit between the function list
  // and the abort button; else they take a row of their own.
  const int left = function_list->geometry().right() + 1 + kOptionRowGap;
  const int right = abort_button->geometry().left() - kOptionRowGap;
  const int needed = options.RowWidth();
  const int design_end = std::min(options.DesignEnd() + width() - kDesignClientSize.width(), right);
  int stacked = 0;
  if (needed == 0 || design_end - needed >= left) {
    options.PlaceRow(design_end - needed, menu_height);
  } else {
    stacked = kOptionRowHeight;
    options.PlaceRow(kRowLeft, menu_height + stacked);
  }
  PlaceAnchored(placements_, kDesignClientSize, below_menu.adjusted(0, stacked, 0, 0));
  if (drop_overlay->isVisible()) drop_overlay->setGeometry(log_view->geometry());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

// --- the results view ---

void MainWindow::CreateResultsView() {
  // Tabs over the log's place: the log, or the latest run's result as a
  // table in the same place, which the cue of a drag covers as well.
  view_tabs = new QTabBar(this);
  view_tabs->setObjectName(QStringLiteral("view_tabs"));
  view_tabs->setDocumentMode(true);
  view_tabs->setDrawBase(false);
  view_tabs->setExpanding(false);
  view_tabs->addTab(ToQString(Tr("ログ(&L)")));
  view_tabs->addTab(ToQString(Tr("結果(&R)")));
  view_tabs->setTabToolTip(0, ToQString(Tr("実行した処理の記録です。メニューから保存できます")));
  view_tabs->setTabToolTip(
      1, ToQString(Tr("CRCの算出、CRCの比較、ファイル名のCRCを比較の結果を表で表示します")));
  results_view = new ResultsView(this);
  placements_.push_back({view_tabs, {0, 32, 200, 22}, Anchor::TopLeft});
  placements_.push_back({results_view, {0, 54, 404, 208}, Anchor::AllSides});
  const auto show = [this](int tab) {
    log_view->setVisible(tab == 0);
    results_view->setVisible(tab == 1);
  };
  const bool results = settings_.ShownView() == WindowSettings::View::Results;
  view_tabs->setCurrentIndex(results ? 1 : 0);
  show(view_tabs->currentIndex());
  connect(view_tabs, &QTabBar::currentChanged, this, [this, show](int tab) {
    show(tab);
    settings_.SetShownView(tab == 1 ? WindowSettings::View::Results : WindowSettings::View::Log);
    UpdateStatusLine();
  });
}

void MainWindow::SetLatestResult(std::shared_ptr<const RunResult> result) {
  latest_result_ = std::move(result);
  results_view->Show(latest_result_);
}

// --- drop intake ---

void MainWindow::ShowDropCue(bool taken) {
  const QString text = taken
                           ? ToQString(Fill(Tr(kRunsText), {ToUtf8(function_list->currentText())}))
                           : ToQString(Tr(kBusyText));
  drop_overlay->ShowOver(log_view->geometry(), text, taken);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalPathsOf(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  // Taken in any case, so that the drag's moves and its end come here too:
  // while a function runs they show why the drop will be refused.
  AcceptAsCopy(event);
  ShowDropCue(!running_);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (running_) {
    event->ignore();
    ShowDropCue(false);
    return;
  }
  AcceptAsCopy(event);
  ShowDropCue(true);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event) {
  drop_overlay->hide();
  // A drag refused while a function runs ends in a leave where it is let
  // go: over the window, it was a drop, and the status line says why
  // nothing came of it.
  if (running_ && rect().contains(mapFromGlobal(QCursor::pos()))) {
    refused_drop_ = true;
    UpdateStatusLine();
  }
  QWidget::dragLeaveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  drop_overlay->hide();
  std::vector<std::string> paths = LocalPathsOf(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  if (running_) {
    event->ignore();
    refused_drop_ = true;
    UpdateStatusLine();
    return;
  }
  AcceptAsCopy(event);
  TakeDrop(std::move(paths));
}

void MainWindow::TakeDrop(std::vector<std::string> paths) {
  // The drop is released before the function runs, so that the file
  // manager is not held for the length of a long checksum. No second drop
  // can come in between.
  running_ = true;
  QMetaObject::invokeMethod(
      this, [this, paths = std::move(paths)] { RunDrop(paths); }, Qt::QueuedConnection);
}

void MainWindow::OpenFiles(std::vector<std::string> paths) {
  const bool block_repair_files =
      !paths.empty() && std::ranges::all_of(paths, [](const std::string& path) {
        const std::string ext = ExtractFileExt(path);
        return ext == ".zkc" || ext == ".zkr";
      });
  if (block_repair_files) function_list->setCurrentIndex(kBlockRepairFunction);
  TakeDrop(std::move(paths));
}

void MainWindow::RunDrop(const std::vector<std::string>& paths) {
  // The function runs on a thread of its own; the window stays free and
  // looks at the run a few times a second (LookAtRun). It takes no second
  // drop meanwhile (it says why, when one comes), and comes to the front at
  // once, where the count of collected files shows. The function and its
  // options are those chosen when the drop came. After a stop signal that
  // came between the drop and its run, nothing runs.
  if (stopping_) {
    running_ = false;
    close();
    return;
  }
  // Files opened while a function runs (from a file manager, through the
  // running program) are refused as a drop then is.
  if (run_thread_.Going()) {
    refused_drop_ = true;
    UpdateStatusLine();
    return;
  }
  running_ = true;
  raise();
  activateWindow();
  UpdateMenus();
  notice_.RunStarted();
  ForgetFileCount();
  // A save meanwhile, or after an exception, writes no earlier run's list.
  SetLatestResult(nullptr);
  save_log_action->setEnabled(false);
  clear_log_action->setEnabled(false);
  run_error_.reset();
  run_result_.reset();
  collecting_shown_ = false;
  rate_.Reset();
  const int function_index = function_list->currentIndex();
  if (function_index == kVerifyCrcListFunction) {
    QStringList lists;
    for (const std::string& path : paths)
      lists.push_back(QDir::current().absoluteFilePath(PathFromLocalBytes(path)));
    settings_.NoteLists(lists);
    UpdateMenus();
  }
  // Cleared here, before the run's thread starts: a click on the abort
  // button from now on stops the collection or the function.
  SetAbortFlag(0);
  run_thread_.Start([this, paths, function_index, values = options.Values()] {
    // Written here, read once the thread has been joined.
    try {
      run_result_ = zk::RunDrop(*this, paths, function_index, values,
                                [this, function_index](const Request& request) {
                                  run_thread_.Ask([&] {
                                    last_request_folder_ = PathFromLocalBytes(request.folder);
                                    NoteListBaseFolder(function_index, request.folder);
                                  });
                                });
    } catch (const std::exception& error) {
      run_error_ = error.what();
    }
  });
  run_look_->start();
}

void MainWindow::LookAtRun() {
  // The lines wait in pending_log_ and go into the log a batch per look:
  // a list of tens of thousands of small files logs faster than a control
  // can lay its lines out, and the window must answer meanwhile.
  const bool ended = run_thread_.Serve([this](std::vector<RunThread::LogChange>& changes) {
    for (RunThread::LogChange& change : changes) pending_log_.push_back(std::move(change));
  });
  ShowPendingLog(kLinesPerLook);
  ShowRunProgress();
  if (!pending_log_.empty()) {
    // The run's end waits for its last lines.
    if (ended) run_ended_ = true;
    return;
  }
  if (!ended && !run_ended_) return;
  run_ended_ = false;
  run_look_->stop();
  // However the function ended, the window takes drops again, before the
  // error box of an exception shows.
  running_ = false;
  refused_drop_ = false;
  save_log_action->setEnabled(true);
  clear_log_action->setEnabled(true);
  SetFileAtHand({});
  ForgetFileCount();
  if (collecting_shown_) EndCollectingView();
  SyncProgressBar();
  UpdateStatusLine();
  UpdateTitle();
  UpdateMenus();
  // A run that ended without a box of its own (stopped, or failed with an
  // error box still to come) is told by its error or its log's last line.
  if (!stopping_) {
    const std::vector<std::string> lines = LogLines();
    notice_.RunEnding(isActiveWindow(), ToQString(run_error_      ? ErrorBoxText(*run_error_)
                                                  : lines.empty() ? std::string()
                                                                  : lines.back()));
  }
  SetLatestResult(run_result_ ? std::make_shared<const RunResult>(std::move(*run_result_))
                              : nullptr);
  run_result_.reset();
  // Nothing waits on a box once the session ends.
  if (run_error_ && !stopping_) ShowErrorBox(this, *run_error_);
  run_error_.reset();
  emit RunEnded();
  if (stopping_) close();
}

void MainWindow::CloseForStopSignal() {
  stopping_ = true;
  // The function's questions and dialogs, and the log's save dialog, are
  // answered as cancelled; each returns to whoever waits on it.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
      dialog->reject();
  if (running_) {
    // Stops at its next look at the token; LookAtRun closes the window.
    SetAbortFlag(1);
    return;
  }
  // Once the dialogs' loops have ended.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// --- status line ---

QString MainWindow::StatusText() const {
  if (refused_drop_) return ToQString(Tr(kRefusedText));
  const QScrollBar* across = log_view->horizontalScrollBar();
  if (log_view->isVisible() && across->value() < across->maximum())
    return ToQString(Tr(kWideLinesText));
  return {};
}

void MainWindow::UpdateStatusLine() {
  // The count of collected files has the bar while a collection lasts.
  if (collecting_shown_) return;
  QString text = StatusText();
  // While a run works on a file: its name, and on long work the rate and
  // the time left; a refused drop says so first. A full bar has no file at
  // hand: the run is ending (its box may be up).
  if (running_ && text.isEmpty() && ProgressPosition() < ProgressMax()) {
    // The percent done, the files done of all, the file at hand, and the
    // rate with the time left.
    std::vector<std::string> parts;
    if (const std::optional<int> percent = PercentDone())
      parts.push_back(std::to_string(*percent) + "%");
    if (const std::optional<FileCount> count = FilesDone(); count && count->total > 1)
      parts.push_back(Fill(Tr(kFilesDoneText), {SizeText(count->done), SizeText(count->total)}));
    if (std::string at_hand = FileAtHand(); !at_hand.empty()) parts.push_back(LogName(at_hand));
    if (const std::optional<ProgressRate::Estimate> estimate = rate_.Current())
      parts.push_back(EstimateText(*estimate, ProgressCountsBytes()));
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : "  ") + part;
    text = ToQString(line);
  }
  // The bar's format reads "%" and a letter as a placeholder, and has no
  // escape for it: an invisible word joiner after each "%" keeps a name's
  // "%p" as it is.
  progress_bar->setFormat(
      text.replace(QLatin1Char('%'), QString(QLatin1Char('%')) + QChar(kWordJoiner)));
  progress_bar->setTextVisible(!text.isEmpty());
}

// --- function list, abort button, log menu ---

void MainWindow::ApplySelectedFunction() {
  const int index = function_list->currentIndex();
  const std::span<const FunctionRow> table = FunctionTable();
  if (index < 0 || index >= static_cast<int>(table.size())) return;
  const FunctionRow& row = table[static_cast<std::size_t>(index)];
  options.ShowOnly(row.options);
  PlaceControls();
  SetSaveFilter(*save_dialog, row.saves_sfv);
  save_dialog->setDefaultSuffix(QLatin1String(row.save_suffix));
  SelectFilterIndex(*save_dialog, row.save_filter_index);
}

void MainWindow::RequestAbort() { SetAbortFlag(1); }

// --- the menu ---

void MainWindow::UpdateMenus() {
  const bool idle = !running_;
  menus.open_files->setEnabled(idle);
  menus.open_folder->setEnabled(idle);
  const QStringList recent = settings_.RecentLists();
  menus.verify_again->setEnabled(idle && !settings_.LatestLists().isEmpty());
  menus.ShowRecent(recent, [this](const QString& path) { VerifyLists({path}); });
  menus.recent_menu->setEnabled(idle && !recent.isEmpty());
}

void MainWindow::OpenFilesFromDialog() { OpenFromDialog(false); }

void MainWindow::OpenFolderFromDialog() { OpenFromDialog(true); }

void MainWindow::OpenFromDialog(bool folder) {
  if (running_) return;
  const QString last_used = LastUsedFolder(WindowSettings::Dialog::Open);
  const std::optional<QStringList> chosen =
      RunPathsDialog(*paths_dialog, folder, last_used.isEmpty() ? LastRequestFolder() : last_used);
  if (!chosen || chosen->isEmpty() || running_ || stopping_) return;
  settings_.SetLastFolder(WindowSettings::Dialog::Open,
                          folder ? chosen->front() : QFileInfo(chosen->front()).absolutePath());
  std::vector<std::string> paths;
  for (const QString& path : *chosen) paths.push_back(LocalPathBytes(path));
  TakeDrop(std::move(paths));
}

void MainWindow::VerifyLists(const QStringList& paths) {
  if (running_ || paths.isEmpty()) return;
  function_list->setCurrentIndex(kVerifyCrcListFunction);
  std::vector<std::string> bytes;
  for (const QString& path : paths) bytes.push_back(LocalPathBytes(path));
  TakeDrop(std::move(bytes));
}

void MainWindow::VerifyAgain() { VerifyLists(settings_.LatestLists()); }

void MainWindow::NoteListBaseFolder(int function_index, const std::string& base_folder) {
  const FunctionRow* row = RowAt(function_index);
  if (row == nullptr || !row->saves_sfv) {
    list_base_folder_.reset();
    return;
  }
  list_base_folder_ = base_folder;
  // The list is proposed under the name of its folder, "set.crc" for the
  // files of set/, in the type the dialog shows; the root has no name.
  const QDir folder(LastRequestFolder());
  if (!folder.isRoot() && !folder.dirName().isEmpty())
    save_file_name_ = folder.dirName() + QLatin1Char('.') + save_dialog->defaultSuffix();
}

QString MainWindow::LastRequestFolder() const {
  return QDir::current().absoluteFilePath(last_request_folder_);
}

QString MainWindow::LastUsedFolder(WindowSettings::Dialog dialog) const {
  const QString folder = settings_.LastFolder(dialog);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void MainWindow::SaveLog() {
  // A CRC list is saved in the folder its files are named from; any other
  // log where the user last saved one, or where the functions last worked.
  // A CRC list is saved outside its folder, and a file of the chosen name
  // replaced, only when the user says so; otherwise the dialog comes back
  // for another name.
  const QString last_used = LastUsedFolder(WindowSettings::Dialog::Save);
  save_dialog->setDirectory(list_base_folder_ || last_used.isEmpty() ? LastRequestFolder()
                                                                     : last_used);
  // A list of a hash may also be saved in the forms of the checking
  // programs, under its algorithm's extension.
  if (const FunctionRow* row = RowAt(function_list->currentIndex()); row && row->saves_sfv) {
    const CrcList* list = latest_result_ && latest_result_->list ? &*latest_result_->list : nullptr;
    const QString extension =
        list ? QString::fromUtf8(ExtensionOf(list->algorithm).data(),
                                 static_cast<qsizetype>(ExtensionOf(list->algorithm).size()))
             : QString();
    const QString selected = save_dialog->selectedNameFilter();
    SetSaveFilter(*save_dialog, true, extension);
    if (save_dialog->nameFilters().contains(selected)) save_dialog->selectNameFilter(selected);
  }
  std::optional<QString> path;
  std::vector<std::string> lines;
  LogSavePlan plan;
  for (QString proposed = save_file_name_;; proposed = QFileInfo(*path).fileName()) {
    path = RunFileDialog(*save_dialog, proposed);
    if (!path || stopping_) return;
    // As far as the log has been written when the dialog closes.
    lines = LogLines();
    const QString form = DigestFormOfFilter(save_dialog->selectedNameFilter());
    LogSaveContext context{LogSaver::Window, latest_result_ ? &*latest_result_ : nullptr};
    if (form == QLatin1String("gnu")) context.form = LogForm::Gnu;
    if (form == QLatin1String("bsd")) context.form = LogForm::Bsd;
    plan = PlanLogSave(LocalPathBytes(*path), context);
    if (plan.refusal) {
      RunMessageBox(this, *plan.refusal, MsgKind::Warning, MsgButtons::Ok);
      return;
    }
    if (plan.outside_note && RunMessageBox(this, *plan.outside_note, MsgKind::Warning,
                                           MsgButtons::YesNo) != MsgResult::Yes) {
      if (stopping_) return;
      continue;
    }
    if (!plan.replace_question) break;
    if (RunMessageBox(this, *plan.replace_question, MsgKind::Warning, MsgButtons::YesNo) ==
        MsgResult::Yes)
      break;
    if (stopping_) return;
  }
  save_file_name_ = QFileInfo(*path).fileName();
  settings_.SetLastFolder(WindowSettings::Dialog::Save, QFileInfo(*path).absolutePath());
  try {
    // The log says what the saved list leaves out.
    if (const std::optional<std::string> note = zk::SaveLog(LocalPathBytes(*path), plan, lines))
      Log(*note);
    // A list saved is the next to verify again.
    if (latest_result_ && latest_result_->list) {
      settings_.NoteLists({QFileInfo(*path).absoluteFilePath()});
      UpdateMenus();
    }
  } catch (const std::exception& error) {
    if (const std::optional<std::string> kept = UnchangedAfterFailedSave(LocalPathBytes(*path)))
      Log(*kept);
    ShowErrorBox(this, error.what());
  }
}

// --- log ---

std::vector<std::string> MainWindow::LogLines() const {
  std::vector<std::string> lines;
  if (!log_has_lines_) return lines;
  for (QTextBlock block = log_view->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(ToUtf8(block.text()));
  return lines;
}

void MainWindow::ClearLog() {
  if (OnRunThread()) {
    run_thread_.AddClear();
    return;
  }
  ClearLogView();
}

void MainWindow::ClearLogView() {
  log_view->clear();
  log_has_lines_ = false;
  // What the log showed of the latest run is gone: so is what a save
  // would write of it.
  SetLatestResult(nullptr);
}

void MainWindow::AppendLogLine(const std::string& line) {
  if (OnRunThread()) {
    run_thread_.AddLine(line);
    return;
  }
  ShowLogLine(line);
}

void MainWindow::ShowLogLine(const std::string& line) {
  if (log_has_lines_ && log_view->document()->isEmpty()) {
    // The log holds one empty line, which appendPlainText would take for an
    // empty log and write into.
    QTextCursor cursor(log_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(ToQString(line));
  } else {
    log_view->appendPlainText(ToQString(line));
  }
  log_has_lines_ = true;
}

void MainWindow::ShowPendingLog(std::size_t most) {
  // Runs of lines go in as one text: one layout of the log for each.
  std::string batch;
  std::size_t in_batch = 0;
  const auto flush = [&] {
    if (in_batch == 0) return;
    ShowLogLine(batch);
    batch.clear();
    in_batch = 0;
  };
  std::size_t shown = 0;
  while (!pending_log_.empty() && shown < most) {
    RunThread::LogChange change = std::move(pending_log_.front());
    pending_log_.pop_front();
    ++shown;
    if (!change) {
      flush();
      ClearLogView();
      continue;
    }
    // A line of its own where the log holds one empty line (ShowLogLine).
    if (log_has_lines_ && in_batch == 0 && log_view->document()->isEmpty()) {
      ShowLogLine(*change);
      continue;
    }
    if (in_batch > 0) batch += '\n';
    batch += *change;
    ++in_batch;
  }
  flush();
}

bool MainWindow::OnRunThread() const { return QThread::currentThread() != thread(); }

// --- progress bar ---

void MainWindow::SyncProgressBar() {
  // A maximum of 0 would turn the bar into a busy indicator; the bar then
  // stays empty. Beyond int range the bar shows the same fraction.
  const std::int64_t max = std::max<std::int64_t>(ProgressMax(), 0);
  const std::int64_t position = std::clamp<std::int64_t>(ProgressPosition(), 0, max);
  if (max == 0) {
    progress_bar->setRange(0, 1);
    progress_bar->setValue(0);
  } else if (max <= INT_MAX) {
    progress_bar->setRange(0, static_cast<int>(max));
    progress_bar->setValue(static_cast<int>(position));
  } else {
    progress_bar->setRange(0, INT_MAX);
    progress_bar->setValue(static_cast<int>(static_cast<long double>(position) * INT_MAX / max));
  }
}

// --- the count of collected files ---

void MainWindow::ShowRunProgress() {
  const auto now = std::chrono::steady_clock::now();
  if (const std::optional<std::size_t> files = Collected()) {
    if (!collecting_shown_) {
      // A new collection: the bar empties for the count; its own values
      // come back when the collection ends.
      collecting_shown_ = true;
      count_shown_ = now;
      progress_bar->setRange(0, 1);
      progress_bar->setValue(0);
      return;
    }
    if (now - count_shown_ < kCountInterval) return;
    count_shown_ = now;
    progress_bar->setFormat(ToQString(Fill(Tr("ファイルを収集中: {0}個"), {SizeText(*files)})));
    progress_bar->setTextVisible(true);
    return;
  }
  if (collecting_shown_) EndCollectingView();
  rate_.Look(now, ProgressPosition(), ProgressMax());
  SyncProgressBar();
  UpdateStatusLine();
  UpdateTitle();
}

std::optional<int> MainWindow::PercentDone() const {
  const std::int64_t max = ProgressMax();
  if (!running_ || collecting_shown_ || max <= 0) return std::nullopt;
  const std::int64_t position = std::clamp<std::int64_t>(ProgressPosition(), 0, max);
  return static_cast<int>(static_cast<long double>(position) * 100 / max);
}

void MainWindow::UpdateTitle() {
  QString title = QString::fromUtf8(kAppTitle);
  if (const std::optional<int> percent = PercentDone())
    title = QString::number(*percent) + QLatin1String("% - ") + title;
  if (windowTitle() != title) setWindowTitle(title);
}

void MainWindow::EndCollectingView() {
  collecting_shown_ = false;
  progress_bar->setTextVisible(false);
  progress_bar->resetFormat();
  SyncProgressBar();
  UpdateStatusLine();
}

// --- message boxes and the open dialog ---

MsgResult MainWindow::MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) {
  const MsgResult cancelled = buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
  if (OnRunThread()) {
    // Asked on the window's thread; the run waits for the answer.
    MsgResult answer = cancelled;
    run_thread_.Ask([&] { answer = MessageDlg(text, kind, buttons); });
    return answer;
  }
  // Every line the run logged before its question is in the log first,
  // and the bar, the status line and the title say how far it has come.
  ShowPendingLog(SIZE_MAX);
  ShowRunProgress();
  // Once a stop signal came, nobody reads a box: a question is cancelled.
  if (stopping_) return cancelled;
  // A box with OK alone ends the run (what it found, or why it could not
  // run): the user who turned away hears of it.
  if (running_ && buttons == MsgButtons::Ok) notice_.RunEnding(isActiveWindow(), ToQString(text));
  return RunMessageBox(this, text, kind, buttons);
}

std::optional<std::string> MainWindow::ChooseFile(const FileChoice& choice) {
  if (OnRunThread()) {
    std::optional<std::string> answer;
    run_thread_.Ask([&] { answer = ChooseFile(choice); });
    return answer;
  }
  ShowPendingLog(SIZE_MAX);
  if (stopping_) return std::nullopt;
  open_dialog->setWindowTitle(ToQString(choice.title));
  const QString pattern = ToQString(choice.pattern);
  open_dialog->setNameFilters(NameFiltersFromBarList(pattern + QLatin1Char('|') + pattern));
  // The folder the user last picked a file in; else the function's (a
  // relative one is taken against the current folder, as every path handed
  // to the functions is).
  QString folder = LastUsedFolder(WindowSettings::Dialog::Open);
  if (folder.isEmpty())
    folder = choice.folder.empty()
                 ? LastRequestFolder()
                 : QDir::current().absoluteFilePath(PathFromLocalBytes(choice.folder));
  open_dialog->setDirectory(folder);
  const std::optional<QString> chosen =
      RunFileDialog(*open_dialog, PathFromLocalBytes(choice.proposed_name));
  if (!chosen) return std::nullopt;
  settings_.SetLastFolder(WindowSettings::Dialog::Open, QFileInfo(*chosen).absolutePath());
  return LocalPathBytes(*chosen);
}

std::optional<std::string> MainWindow::AskText(const TextQuestion& question) {
  if (OnRunThread()) {
    std::optional<std::string> answer;
    run_thread_.Ask([&] { answer = AskText(question); });
    return answer;
  }
  ShowPendingLog(SIZE_MAX);
  if (stopping_) return std::nullopt;
  QInputDialog dialog(this);
  dialog.setWindowTitle(question.title.empty() ? QString::fromUtf8(kAppTitle)
                                               : ToQString(question.title));
  dialog.setLabelText(BreakableAtSeparators(ToQString(question.text)));
  if (question.choices.empty()) {
    dialog.setInputMode(QInputDialog::TextInput);
    // A digest pasted from a web page is a long line: room for all of it.
    dialog.resize(std::max(dialog.sizeHint().width(), 520), dialog.sizeHint().height());
  } else {
    QStringList items;
    for (const std::string& choice : question.choices) items.push_back(ToQString(choice));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
  }
  const std::optional<QString> answer = ModalSeam::Run(dialog);
  if (!answer) return std::nullopt;
  return answer->toStdString();
}

}  // namespace zk
