#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/services.h"
#include "shell/function_table.h"

class QAction;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QResizeEvent;

// A filter written as description and mask pairs separated by vertical bars
// ("テキスト(*.txt)|*.txt|全て(*.*)|*.*") as Qt name filters. Each mask list
// is appended in parentheses for Qt to match with (";" becomes a space, "*.*"
// becomes "*", since on POSIX a name need not contain a dot); the dialogs
// hide that part, so the user reads the descriptions as written.
QStringList NameFiltersFromBarList(const QString& filter);

// The main window: its controls, the drop intake and the services through
// which the functions report.
class TForm1 : public QWidget, public zk::Services {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, in design order. The window owns them.
  QPlainTextEdit* Memo1;
  QComboBox* fsel;
  QComboBox* cutsize;
  QFileDialog* SaveDialog1;
  QFileDialog* OpenDialog1;
  QProgressBar* ProgressBar1;
  QLabel* Label1;
  QMenu* PopupMenu1;
  QAction* S1;
  QAction* Copy1;
  QAction* A1;
  QAction* L1;
  QPushButton* Button1;
  QComboBox* CRCset;
  QLineEdit* extedit;
  QLineEdit* hededit;
  QComboBox* sizelist;

  // FileList and FileCount: they outlive a drop and are shared with the
  // functions.
  zk::Session State;

  // The drop intake: collects the dropped local paths in drop order, then
  // runs the function that fsel selects. Real drops arrive here through
  // TakeDrop; tests call it directly.
  void WMDropFiles(const std::vector<std::string>& paths);
  // Takes a drop of local paths: the window stops being a drop target at
  // once and runs WMDropFiles when the event loop is next free, so that the
  // drop's source is released before the function runs. Files named on the
  // command line come in this way too.
  void TakeDrop(std::vector<std::string> paths);

  // The log as lines, as the popup menu saves it.
  std::vector<std::string> LogLines() const;
  // OpenDialog1's file name, as last set or chosen.
  const QString& OpenDialogFileName() const { return open_file_name_; }

  // --- zk::Services ---
  void ClearLog() override;
  void SetProgressMax(std::int64_t max) override;
  std::int64_t ProgressMax() const override { return progress_max_; }
  void SetProgressPosition(std::int64_t position) override;
  std::int64_t ProgressPosition() const override { return progress_position_; }
  zk::MsgResult MessageDlg(const std::string& text, zk::MsgKind kind,
                           zk::MsgButtons buttons) override;
  void SetOpenDialogTitle(const std::string& title) override;
  void SetOpenDialogFilter(const std::string& filter) override;
  void SetOpenDialogFileName(const std::string& file_name) override;
  std::optional<std::string> ExecuteOpenDialog() override;
  void ProcessMessages() override;
  // The option controls, mapped onto the typed options here and nowhere
  // else.
  zk::CrcWidth SelectedCrcWidth() const override;
  std::uint32_t CutSizeKib() const override;
  zk::DummyNaming DummyNamingOptions() const override;

 public slots:
  void FormCreate();
  void fselChange();
  void Button1Click();
  void S1Click();
  void Copy1Click();
  void A1Click();
  void L1Click();

 protected:
  void AppendLogLine(const std::string& line) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // How a control follows the window's edges when the window is resized.
  enum class Anchor { TopLeft, TopRight, AllSides, DockBottom };
  struct Placement {
    QWidget* control;
    int left, top, width, height;  // at the design client size
    Anchor anchor;
  };

  void CreateControls();
  void SetKeyboardOrder();
  void PlaceControls();
  // Runs a file dialog that starts clean: `proposed` in the name field,
  // selected so that typing replaces it; nothing of the dialog (its
  // completion list) stays on screen once it closes.
  std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& proposed);
  // The log's popup menu at the caret, as the Menu key opens it.
  void PopupMenuFromKeyboard();
  void SyncProgressBar();
  // The application's error box for an exception that ended a handler.
  void ShowErrorBox(const std::string& message);

  std::vector<Placement> placements_;
  // Memo1 cannot tell an empty log from a log of one empty line; this can.
  bool log_has_lines_ = false;
  // The exact values the functions set; the bar shows them scaled to int.
  std::int64_t progress_max_ = 100;
  std::int64_t progress_position_ = 0;
  bool progress_sync_queued_ = false;
  QString open_file_name_;
  // The name the save dialog proposes: the one the log was last saved as.
  QString save_file_name_;
  std::chrono::steady_clock::time_point last_pump_{};
};

// The one window of the program, created at start-up.
extern TForm1* Form1;
