#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/anchored_layout.h"
#include "app/desktop_notice.h"
#include "app/option_controls.h"
#include "app/window_menus.h"
#include "app/window_settings.h"
#include "core/progress_rate.h"
#include "core/services.h"
#include "shell/function_table.h"
#include "shell/run_result.h"
#include "shell/run_thread.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileDialog;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QResizeEvent;
class QTabBar;
class QTimer;

namespace zk {

class DropOverlay;
class ResultsView;

// The program's one window: the function list with the option widgets
// beside it, the abort button, the log with its menu and the progress bar.
// Files dropped on it run the selected function on a thread of its own,
// which reports through the window's Services: its log lines and questions
// are handed over (RunThread) and its progress read a few times a second,
// so that the window answers and repaints throughout. It remembers the function, the options, its
// size and place and its dialogs' folders between starts (WindowSettings).
class MainWindow : public QWidget, public Services {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The controls. The window owns them.
  WindowMenus menus;         // the menu bar along the top
  QComboBox* function_list;  // the functions, in FunctionTable() order
  OptionControls options;    // built from the functions' option declarations
  QPushButton* abort_button;
  QPlainTextEdit* log_view;
  QMenu* log_menu;  // save, copy, select all, clear
  QAction* save_log_action;
  QAction* copy_action;
  QAction* select_all_action;
  QAction* clear_log_action;
  QProgressBar* progress_bar;
  QFileDialog* save_dialog;   // the log's
  QFileDialog* open_dialog;   // the functions'
  QFileDialog* paths_dialog;  // the menu's, for files or a folder to run on
  // Over the log while files are dragged over the window: whether a drop
  // will be taken, and what it will run.
  DropOverlay* drop_overlay;
  // Where the log stands, the latest run's result as a table: the tabs
  // choose which of the two shows, as the user last chose.
  QTabBar* view_tabs;
  ResultsView* results_view;

  // Runs a drop: collects the dropped local paths in drop order, then runs
  // the function that function_list selects, on a thread of its own, and
  // returns at once; RunEnded tells when the run is over. Real drops arrive
  // here through TakeDrop; tests call it directly.
  void RunDrop(const std::vector<std::string>& paths);
  // Takes a drop of local paths: the window stops being a drop target at
  // once and runs RunDrop when the event loop is next free, so that the
  // drop's source is released before the function runs. Files named on the
  // command line come in this way too.
  void TakeDrop(std::vector<std::string> paths);
  // Files named on the command line (a file manager's double-click): a
  // drop of them on the selected function, or on the block repair when
  // they are all info or repair files, whatever function was remembered.
  void OpenFiles(std::vector<std::string> paths);
  // A stop signal (a session that ends, kill's default): the window closes
  // as a close would, its settings saved. A running function stops first,
  // as the abort button stops it, and every question or dialog that is up
  // is answered as cancelled, later ones at once without showing, so that
  // every older file is kept and nothing is left half written; the window
  // closes once the function has returned.
  void CloseForStopSignal();
  // A close while a function runs stops it as the abort button does and
  // closes the window once it has returned, as a stop signal does.
  // False from the moment a drop is taken until its function has returned:
  // a drop meanwhile is refused, and the status line says why.
  bool TakesDrops() const { return !running_; }
  // The status line's text along the bottom edge: empty, a refused drop, or
  // a hint that lines of the log go on beyond its right edge.
  QString StatusText() const;

  // The log as lines, as its menu saves it.
  std::vector<std::string> LogLines() const;

  // --- Services ---
  // Called on the run's thread, the log's changes and the questions wait
  // for the window's thread; called on the window's thread, they act at
  // once. The count of collected files shows on the progress bar, which
  // stays empty meanwhile; the log is left to the run's report.
  void ClearLog() override;
  MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  std::optional<std::string> AskText(const TextQuestion& question) override;

  // Shows what the run has done: the bar, the count of collected files,
  // the file at hand and the rate. The window's timer calls it a few times
  // a second while a run goes on.
  void ShowRunProgress();

 signals:
  // A run started by RunDrop is over: its log is shown, the window takes
  // drops again.
  void RunEnded();

 public slots:
  // The menu's open commands: the paths the user picks in the dialog run
  // the selected function, as a drop of them would.
  void OpenFilesFromDialog();
  void OpenFolderFromDialog();
  // Runs the verification on `paths` (lists, or folders of lists), the
  // function list turned to it, as a drop of them would.
  void VerifyLists(const QStringList& paths);
  // Verifies again the paths of the latest verification, or the list
  // saved since; nothing when there are none.
  void VerifyAgain();
  // Shows the options of the function that function_list selects and makes
  // the save dialog propose its file type (and offer SFV for a CRC list).
  void ApplySelectedFunction();
  // The abort button (and Escape): the running function stops at its next
  // look at the stop token.
  void RequestAbort();
  // The log menu's save: asks for a file and writes the log into it by the
  // save rule (shell/log_save.h): a CRC list run's log as its list, as SFV
  // for a name ending in .sfv (refused, with a box, unless the latest run
  // made a CRC-32 list); asks before it saves a CRC list outside the folder
  // its files are named from, and before it replaces a file of that name.
  void SaveLog();

 protected:
  void AppendLogLine(const std::string& line) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Where the dialogs open: the folder of the latest run's files, taken
  // against the current folder; the current folder before the first run.
  QString LastRequestFolder() const;
  // The folder the dialog was last used in, remembered between starts,
  // when it still exists; else empty.
  QString LastUsedFolder(WindowSettings::Dialog dialog) const;
  // Notes the base folder of a run of `function_index`: a CRC list's, with
  // the name proposed after it; any other run's forgets it.
  void NoteListBaseFolder(int function_index, const std::string& base_folder);
  void CreateControls();
  void RestoreSettings();
  // Shows the cue of a drag over the window: what a drop will run, or why
  // it will be refused.
  void ShowDropCue(bool taken);
  void UpdateStatusLine();
  void SetKeyboardOrder();
  void PlaceControls();
  // The menu's commands are there while no function runs; the recent
  // lists as remembered.
  void UpdateMenus();
  void OpenFromDialog(bool folder);
  // The window's title: the design's, with the percent done in front while
  // a function runs.
  void UpdateTitle();
  // How far the run has come, in whole percent of the bar's values;
  // nothing between runs and while the files are collected.
  std::optional<int> PercentDone() const;
  // The log's menu at the caret, as the Menu key opens it.
  void OpenLogMenuAtCaret();
  void SyncProgressBar();
  void EndCollectingView();
  // The timer's look at a run: the log's changes, a question, the
  // progress; the end of the run.
  void LookAtRun();
  void ShowLogLine(const std::string& line);
  // Up to `most` of the run's lines that wait, into the log.
  void ShowPendingLog(std::size_t most);
  void ClearLogView();
  // True on any thread but the window's: the run's.
  bool OnRunThread() const;

  WindowSettings settings_;
  // The top row's controls and the rest; the rest moves down a row when
  // the options stand on a row of their own.
  std::vector<AnchoredPlacement> top_row_;
  std::vector<AnchoredPlacement> placements_;
  // The end of a long run that the user has turned away from is told on
  // the desktop.
  DesktopNotice notice_;
  bool running_ = false;
  // A stop signal came: the window closes as soon as no function runs.
  bool stopping_ = false;
  // A collection's count of files has the status line.
  bool collecting_shown_ = false;
  // A drop came while a function ran; the status line says so until the
  // function returns.
  bool refused_drop_ = false;
  // log_view cannot tell an empty log from a log of one empty line; this
  // can.
  bool log_has_lines_ = false;
  // The folder of the latest run's files: the dialogs open there.
  QString last_request_folder_;
  // The name the save dialog proposes: the one the log was last saved as,
  // or after a CRC list, one after the folder its files are named from.
  QString save_file_name_;
  // The folder that the latest run's CRC list names its files from; nothing
  // when the latest run made no CRC list: the save dialog opens there.
  std::optional<std::string> list_base_folder_;
  // The latest run's result, which the log's save writes and the results
  // view shows: reset when a run starts and when the log is cleared.
  std::shared_ptr<const RunResult> latest_result_;
  void SetLatestResult(std::shared_ptr<const RunResult> result);
  void CreateResultsView();
  ProgressRate rate_;
  // The run on its thread, and the timer that looks at it.
  RunThread run_thread_;
  // Lines the run handed over, not yet in the log.
  std::deque<RunThread::LogChange> pending_log_;
  // The run has returned; its last lines are still being shown.
  bool run_ended_ = false;
  QTimer* run_look_ = nullptr;
  // Set on the run's thread, read once it has been joined.
  std::optional<RunResult> run_result_;
  std::optional<std::string> run_error_;
  // When the count of collected files was last shown, or the collection
  // started.
  std::chrono::steady_clock::time_point count_shown_{};
};

}  // namespace zk
