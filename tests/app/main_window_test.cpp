#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop_notice.h"
#include "app/drop_overlay.h"
#include "app/file_dialogs.h"
#include "app/message_boxes.h"
#include "app/modal_seam.h"
#include "app/results_view.h"
#include "app/start_up.h"
#include "checksum/algorithm_option.h"
#include "checksum/crc_width_option.h"
#include "crctag/tag_form_option.h"
#include "fileutil/options.h"
#include "shell/dispatch.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

// Readable failures for texts.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;
using zk::test::TempDir;

// The application object, created once and set up as at start-up. What
// the window remembers goes to a folder of the test's, never to the user's
// settings.
class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings_.path()));
    app_ = std::make_unique<QApplication>(argc_, argv_);
    zk::SetUpApplication(*app_);
  }
  void TearDown() override { app_.reset(); }

 private:
  TempDir settings_;
  int argc_ = 1;
  char name_[24] = "main_window_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A box's text as the user reads it: without the zero-width spaces that
// let its paths wrap.
QString Unbroken(QString text) { return text.remove(QChar(0x200B)); }

// The window's design size, which is also its smallest.
constexpr QSize kDesignSize(404, 275);

// The settings the window keeps, as the window itself opens them.
QSettings RememberedSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zkzk"),
                   QStringLiteral("zkzk"));
}

const char kStartLine[] = "機能を選択し、ファイルをウィンドウにドロップしてください";
const char kSeveralFiles[] = "この処理は複数のファイルに対して行えません";

// The save dialog shows the filter's descriptions as written; the selected
// one tells the filter index (1-based).
QString SaveFilterDescription(int index) {
  const char* const descriptions[] = {"CRCファイル(*.crc)", "テキストファイル(*.txt)",
                                      "全てのファイル(*.*)"};
  return QString::fromUtf8(descriptions[index - 1]);
}

// The window's option controls, found through their declarations.
struct OptionControlsOf {
  explicit OptionControlsOf(const zk::MainWindow& window)
      : cut_size_list(List(window, zk::kCutSizeOption)),
        cut_size_unit_label(window.options.UnitLabelOf(zk::kCutSizeOption)),
        algorithm_list(List(window, zk::kAlgorithmOption)),
        crc_width_list(List(window, zk::kCrcWidthOption)),
        tag_form_list(List(window, zk::kTagFormOption)),
        dummy_extension_edit(Field(window, zk::kDummyExtensionOption)),
        dummy_prefix_edit(Field(window, zk::kDummyPrefixOption)),
        dummy_size_unit_list(List(window, zk::kDummySizeUnitOption)) {}

  static QComboBox* List(const zk::MainWindow& window, const zk::OptionDeclaration& option) {
    return qobject_cast<QComboBox*>(window.options.ControlOf(option));
  }
  static QLineEdit* Field(const zk::MainWindow& window, const zk::OptionDeclaration& option) {
    return qobject_cast<QLineEdit*>(window.options.ControlOf(option));
  }

  QComboBox* cut_size_list;
  QLabel* cut_size_unit_label;
  QComboBox* algorithm_list;
  QComboBox* crc_width_list;
  QComboBox* tag_form_list;
  QLineEdit* dummy_extension_edit;
  QLineEdit* dummy_prefix_edit;
  QComboBox* dummy_size_unit_list;
};

// A fresh window per test, with every modal question answered by the test:
// boxes are recorded and answered from box_answers (else OK, or No for a
// question), file dialogs from file_answers (else cancelled).
class MainWindowTest : public testing::Test {
 protected:
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;     // texts, sorted
    QString default_button;  // what Return presses; empty for none
  };

  MainWindowTest() : cwd_(zk::CurrentFolder()) {
    // Every test starts as a first start: nothing remembered.
    RememberedSettings().clear();
    zk::ModalSeam::SetBoxAnswerer([this](QMessageBox& box) {
      // The words, without the breaks allowed after a path's separators.
      Box seen{box.windowTitle(), Unbroken(box.text()), box.icon(), {}, {}};
      for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
      if (box.defaultButton() != nullptr) seen.default_button = box.defaultButton()->text();
      seen.buttons.sort();
      boxes.push_back(seen);
      if (on_box) on_box();
      if (!box_answers.empty()) {
        const QMessageBox::StandardButton answer = box_answers.front();
        box_answers.pop_front();
        return answer;
      }
      return box.button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    });
    zk::ModalSeam::SetFileAnswerer([this](QFileDialog& dialog) -> std::optional<QString> {
      dialogs.push_back(&dialog);
      if (on_file_dialog) on_file_dialog(dialog);
      if (file_answers.empty()) return std::nullopt;
      const std::optional<QString> answer = file_answers.front();
      file_answers.pop_front();
      return answer;
    });
    zk::ModalSeam::SetInputAnswerer([this](QInputDialog& dialog) -> std::optional<QString> {
      inputs.push_back(&dialog);
      if (on_input) on_input(dialog);
      if (input_answers.empty()) return std::nullopt;
      const std::optional<QString> answer = input_answers.front();
      input_answers.pop_front();
      return answer;
    });
    window = std::make_unique<zk::MainWindow>();
  }

  ~MainWindowTest() override {
    window.reset();
    zk::ModalSeam::SetBoxAnswerer({});
    zk::ModalSeam::SetFileAnswerer({});
    zk::ModalSeam::SetInputAnswerer({});
    // No run changes the process's current folder.
    EXPECT_EQ(zk::CurrentFolder(), cwd_);
  }

  // Runs a drop as RunDrop does, on the run's own thread, and waits in the
  // window's event loop until the run is over.
  static void RunOn(zk::MainWindow& on, const std::vector<std::string>& paths) {
    QSignalSpy ended(&on, &zk::MainWindow::RunEnded);
    on.RunDrop(paths);
    if (!on.TakesDrops()) {
      ASSERT_TRUE(ended.wait(120000));
    }
  }
  void Run(const std::vector<std::string>& paths) { RunOn(*window, paths); }

  TempDir dir;
  std::unique_ptr<zk::MainWindow> window;
  std::vector<Box> boxes;
  std::deque<QMessageBox::StandardButton> box_answers;
  std::function<void()> on_box;  // runs while the box is up
  std::vector<QFileDialog*> dialogs;
  std::deque<std::optional<QString>> file_answers;
  // The questions of a line of text or of a choice, and their answers
  // (else cancelled).
  std::vector<QInputDialog*> inputs;
  std::function<void(QInputDialog&)> on_input;
  std::deque<std::optional<QString>> input_answers;
  std::function<void(QFileDialog&)> on_file_dialog;

 private:
  std::string cwd_;
};

// --- design state ---

TEST_F(MainWindowTest, ControlsHaveTheirDesignPlaceKindAndVisibility) {
  // The design's client area stands below the menu bar.
  const int m = window->menus.bar->sizeHint().height();
  window->resize(kDesignSize + QSize(0, m));
  window->show();
  QCoreApplication::processEvents();
  struct Case {
    const char* name;
    QWidget* control;
    const char* kind;
    std::optional<QRect> rect;  // hidden controls stand anywhere
    bool visible;
  };
  const OptionControlsOf options(*window);
  // The function list is as wide as its longest item, and at least as the
  // design has it.
  const int list_width = std::max(158, window->function_list->sizeHint().width());
  const Case cases[] = {
      {"menu_bar", window->menus.bar, "QMenuBar", QRect(0, 0, 404, m), true},
      {"function_list", window->function_list, "QComboBox", QRect(3, m + 6, list_width, 20), true},
      {"option-prefix", options.dummy_prefix_edit, "QLineEdit", {}, false},
      {"option-tag-form", options.tag_form_list, "QComboBox", {}, false},
      {"option-unit", options.dummy_size_unit_list, "QComboBox", {}, false},
      {"option-cut-kib", options.cut_size_list, "QComboBox", {}, false},
      {"option-crc", options.crc_width_list, "QComboBox", {}, false},
      {"option-ext", options.dummy_extension_edit, "QLineEdit", {}, false},
      {"option-cut-kib-unit", options.cut_size_unit_label, "QLabel", {}, false},
      {"abort_button", window->abort_button, "QPushButton", QRect(347, m + 8, 49, 17), true},
      {"view_tabs", window->view_tabs, "QTabBar", QRect(0, m + 32, 200, 22), true},
      {"log_view", window->log_view, "QPlainTextEdit", QRect(0, m + 54, 404, 208), true},
      {"results_view", window->results_view, "zk::ResultsView", QRect(0, m + 54, 404, 208), false},
      {"progress_bar", window->progress_bar, "QProgressBar", QRect(0, m + 262, 404, 13), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window->findChild<QWidget*>(QLatin1String(c.name)), c.control);
    EXPECT_STREQ(c.control->metaObject()->className(), c.kind);
    if (c.rect) {
      EXPECT_EQ(c.control->geometry(), *c.rect);
    }
    EXPECT_EQ(c.control->isVisibleTo(window.get()), c.visible);
  }
  EXPECT_EQ(window->findChild<QFileDialog*>("save_dialog"), window->save_dialog);
  EXPECT_EQ(window->findChild<QFileDialog*>("open_dialog"), window->open_dialog);
  EXPECT_EQ(window->findChild<QMenu*>("log_menu"), window->log_menu);
  EXPECT_EQ(window->objectName(), "main_window");
  EXPECT_EQ(window->windowTitle(), "ZKZK Ver. " ZKZK_PROJECT_VERSION);
  EXPECT_EQ(window->minimumSize(), kDesignSize + QSize(0, m));
}

TEST_F(MainWindowTest, ControlsHoldTheirDesignItemsAndDefaults) {
  const QStringList function_items = {
      Q("ZKZK"),
      Q("CRCの算出"),
      Q("CRCの比較"),
      Q("CRCをファイル名に付加"),
      Q("ファイル名のCRCを比較"),
      Q("ファイル名からCRCを削除"),
      Q("ファイルの末尾カット"),
      Q("ダミー\uff8c\uff67\uff72\uff99作成"),  // half-width katakana
  };
  auto items = [](QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  EXPECT_EQ(items(window->function_list), function_items);
  EXPECT_EQ(window->function_list->currentIndex(), 0);
  EXPECT_EQ(items(OptionControlsOf(*window).cut_size_list).join(' '),
            "1 2 4 8 16 32 64 128 256 512 1024 2048 4096 8192 16384");
  EXPECT_EQ(OptionControlsOf(*window).cut_size_list->currentText(), "256");
  EXPECT_EQ(items(OptionControlsOf(*window).crc_width_list), QStringList({"16bit", "32bit"}));
  EXPECT_EQ(OptionControlsOf(*window).crc_width_list->currentIndex(), 1);
  EXPECT_EQ(items(OptionControlsOf(*window).tag_form_list),
            QStringList({"[CRC32_XXXXXXXX]", "[XXXXXXXX]"}));
  EXPECT_EQ(OptionControlsOf(*window).tag_form_list->currentIndex(), 0);
  EXPECT_EQ(items(OptionControlsOf(*window).dummy_size_unit_list),
            QStringList({"Byte", "KB", "MB"}));
  EXPECT_EQ(OptionControlsOf(*window).dummy_size_unit_list->currentIndex(), 0);
  for (QComboBox* box :
       {window->function_list, OptionControlsOf(*window).cut_size_list,
        OptionControlsOf(*window).crc_width_list, OptionControlsOf(*window).tag_form_list,
        OptionControlsOf(*window).dummy_size_unit_list})
    EXPECT_FALSE(box->isEditable());
  EXPECT_EQ(OptionControlsOf(*window).dummy_extension_edit->text(), ".txt");
  EXPECT_EQ(OptionControlsOf(*window).dummy_prefix_edit->text(), "");
  EXPECT_EQ(OptionControlsOf(*window).cut_size_unit_label->text(), "KiB");
  EXPECT_TRUE(OptionControlsOf(*window).cut_size_unit_label->alignment() & Qt::AlignVCenter);
  EXPECT_EQ(window->abort_button->text(), Q("中止"));
  EXPECT_TRUE(window->abort_button->isEnabled());

  EXPECT_EQ(OptionControlsOf(*window).dummy_prefix_edit->toolTip(),
            Q("ダミーファイルの先頭につける文字列"));
  EXPECT_EQ(OptionControlsOf(*window).dummy_size_unit_list->toolTip(),
            Q("ファイル名に含めるファイルサイズの単位"));
  EXPECT_EQ(OptionControlsOf(*window).dummy_extension_edit->toolTip(),
            Q("ダミーファイルの名前の最後につける拡張子"));

  EXPECT_TRUE(window->log_view->isReadOnly());
  EXPECT_EQ(window->log_view->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(window->log_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(window->log_view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{kStartLine});

  EXPECT_EQ(window->progress_bar->minimum(), 0);
  EXPECT_EQ(window->progress_bar->maximum(), 100);
  EXPECT_EQ(window->progress_bar->value(), 0);
  EXPECT_EQ(window->ProgressMax(), 100);
  EXPECT_EQ(window->ProgressPosition(), 0);

  EXPECT_EQ(window->log_menu->actions(),
            QList<QAction*>({window->save_log_action, window->copy_action,
                             window->select_all_action, window->clear_log_action}));
  EXPECT_EQ(window->save_log_action->text(), Q("ファイルに保存(&S)"));
  EXPECT_EQ(window->copy_action->text(), Q("コピー(&C)"));
  EXPECT_EQ(window->select_all_action->text(), Q("全て選択(&A)"));
  EXPECT_EQ(window->clear_log_action->text(), Q("クリア(&L)"));
  EXPECT_EQ(window->log_view->contextMenuPolicy(), Qt::CustomContextMenu);

  const QStringList filters = window->save_dialog->nameFilters();
  ASSERT_EQ(filters.size(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(filters[i - 1].startsWith(SaveFilterDescription(i)));
  EXPECT_EQ(window->save_dialog->selectedNameFilter(), SaveFilterDescription(2));
  EXPECT_EQ(window->save_dialog->defaultSuffix(), "txt");
  EXPECT_EQ(window->save_dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(window->save_dialog->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(window->open_dialog->acceptMode(), QFileDialog::AcceptOpen);

  // Drops on any control reach the window's intake, not an edit's text.
  EXPECT_TRUE(window->acceptDrops());
  EXPECT_FALSE(window->log_view->acceptDrops());
  EXPECT_FALSE(window->log_view->viewport()->acceptDrops());
  EXPECT_FALSE(OptionControlsOf(*window).dummy_extension_edit->acceptDrops());
  EXPECT_FALSE(OptionControlsOf(*window).dummy_prefix_edit->acceptDrops());
}

TEST_F(MainWindowTest, NewWindowIsADropTarget) {
  zk::MainWindow fresh;
  EXPECT_TRUE(fresh.acceptDrops());
}

// The log's columns line up only in a font where a double-byte character
// takes exactly two cells.
TEST_F(MainWindowTest, LogAndNumberListsUseAFixedPitchJapaneseFont) {
  for (QWidget* w : {static_cast<QWidget*>(window->log_view),
                     static_cast<QWidget*>(OptionControlsOf(*window).cut_size_list),
                     static_cast<QWidget*>(OptionControlsOf(*window).crc_width_list),
                     static_cast<QWidget*>(OptionControlsOf(*window).tag_form_list)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    const QFontInfo info(w->font());
    EXPECT_TRUE(info.family() == "IPAGothic" || info.family() == "Noto Sans Mono CJK JP")
        << info.family().toStdString();
    EXPECT_EQ(info.pixelSize(), 12);
    const QFontMetrics metrics(w->font());
    EXPECT_EQ(metrics.horizontalAdvance(Q("漢")), 2 * metrics.horizontalAdvance('a'));
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
  }
  const QFontInfo window_font(window->font());
  EXPECT_TRUE(window_font.family() == "IPAPGothic" || window_font.family() == "Noto Sans CJK JP")
      << window_font.family().toStdString();
  EXPECT_EQ(window_font.pixelSize(), 12);
}

// Below the menu bar, 200 pixels wider and higher than the design: the
// log takes the growth, the abort button and the options follow the right
// edge, the options ending where the design's end.
TEST_F(MainWindowTest, ControlsFollowTheEdgesTheyAreAnchoredTo) {
  const int m = window->menus.bar->sizeHint().height();
  window->function_list->setCurrentIndex(zk::kMakeDummyFilesFunction);
  window->show();
  window->resize(604, 475 + m);
  QCoreApplication::processEvents();
  ASSERT_EQ(window->size(), QSize(604, 475 + m));
  EXPECT_EQ(window->menus.bar->geometry(), QRect(0, 0, 604, m));
  EXPECT_EQ(window->function_list->geometry().topLeft(), QPoint(3, m + 6));
  EXPECT_EQ(window->abort_button->geometry(), QRect(547, m + 8, 49, 17));
  EXPECT_EQ(window->log_view->geometry(), QRect(0, m + 54, 604, 408));
  EXPECT_EQ(window->results_view->geometry(), QRect(0, m + 54, 604, 408));
  EXPECT_EQ(window->progress_bar->geometry(), QRect(0, m + 462, 604, 13));
  EXPECT_EQ(OptionControlsOf(*window).dummy_extension_edit->geometry(),
            QRect(341 + 200 - 37, m + 4, 37, 20));
  EXPECT_GT(window->options.LabelOf(zk::kDummyPrefixOption)->geometry().left(),
            window->function_list->geometry().right());
}

// The window never gets smaller than the design below the menu bar. There
// the options that do not fit beside the function list stand on a row of
// their own below it, each after its label, and the log gives up that
// row's height.
TEST_F(MainWindowTest, WindowShrinksNoSmallerThanItsDesign) {
  const int m = window->menus.bar->sizeHint().height();
  window->show();
  window->resize(250, 120);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(404, 275 + m));
  EXPECT_EQ(window->abort_button->geometry(), QRect(347, m + 8, 49, 17));
  EXPECT_EQ(window->log_view->geometry(), QRect(0, m + 54, 404, 208));

  window->function_list->setCurrentIndex(zk::kMakeDummyFilesFunction);
  EXPECT_EQ(window->log_view->geometry(), QRect(0, m + 80, 404, 182));
  QLabel* prefix = window->options.LabelOf(zk::kDummyPrefixOption);
  EXPECT_TRUE(prefix->isVisible());
  EXPECT_EQ(prefix->geometry().left(), 3);
  EXPECT_GT(prefix->geometry().top(), window->function_list->geometry().bottom());
  EXPECT_LE(OptionControlsOf(*window).dummy_extension_edit->geometry().right(), 404);
}

// "16bit" and "32bit" must show whole in the design's 53 pixels, and the
// tag forms in their 118: the text field of the box, less the margin its
// label keeps on each side, is as wide as the text, and the arrow stays
// inside the box.
TEST_F(MainWindowTest, CrcWidthBoxShowsItsItemsWhole) {
  window->function_list->setCurrentIndex(3);
  window->resize(kDesignSize);
  window->show();
  for (QComboBox* box :
       {OptionControlsOf(*window).crc_width_list, OptionControlsOf(*window).tag_form_list}) {
    SCOPED_TRACE(box->objectName().toStdString());
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    const QRect arrow =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    const QFontMetrics metrics(box->font());
    for (int i = 0; i < box->count(); ++i)
      EXPECT_GE(field.width() - 2, metrics.horizontalAdvance(box->itemText(i)))
          << box->itemText(i).toStdString();
    EXPECT_TRUE(box->rect().contains(arrow));
    EXPECT_GT(arrow.left(), field.right() - 1);
    EXPECT_GE(arrow.width(), 10);
  }
  EXPECT_EQ(OptionControlsOf(*window).crc_width_list->size(), QSize(53, 20));
  EXPECT_EQ(OptionControlsOf(*window).tag_form_list->size(), QSize(118, 20));
}

// Focus starts on the function list; Tab walks the visible controls of the
// top row left to right, then the log, then back to the function list.
TEST_F(MainWindowTest, KeyboardStartsOnTheFunctionListAndTabsLeftToRight) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), window->function_list);
  struct Case {
    int index;
    std::vector<QWidget*> order;
  };
  const OptionControlsOf options(*window);
  QWidget* const list = window->function_list;
  QWidget* const abort_button = window->abort_button;
  QWidget* const tabs = window->view_tabs;
  QWidget* const log_view = window->log_view;
  const Case cases[] = {
      {0, {list, abort_button, tabs, log_view, list}},
      {1, {list, options.algorithm_list, abort_button, tabs, log_view, list}},
      {3,
       {list, options.tag_form_list, options.crc_width_list, abort_button, tabs, log_view, list}},
      {6, {list, options.cut_size_list, abort_button, tabs, log_view, list}},
      {7,
       {list, options.dummy_prefix_edit, options.dummy_size_unit_list, options.dummy_extension_edit,
        abort_button, tabs, log_view, list}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    window->function_list->setCurrentIndex(c.index);
    window->function_list->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < c.order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), c.order[i])
          << "step " << i << ": "
          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                          : "none");
    }
  }
}

TEST_F(MainWindowTest, ShiftF10AndTheMenuKeyOpenTheLogsMenu) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->log_view->setFocus();
  // Through the window, as the keyboard delivers the key.
  QTest::keyClick(window->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->log_menu->isVisible(); }, 2000));
  window->log_menu->hide();
  // The Menu key reaches the focused control as a keyboard context menu
  // event from the platform.
  const QPoint caret = window->log_view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, caret,
                             window->log_view->mapToGlobal(caret));
  QCoreApplication::sendEvent(window->log_view, &menu_key);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->log_menu->isVisible(); }, 2000));
  window->log_menu->hide();
}

// --- the function list ---

struct FunctionCase {
  int index;
  bool algorithm, crc_width, tag_form, cut_size, cut_size_unit, dummy_prefix, dummy_size_unit,
      dummy_extension;
  const char* suffix;
  int filter_index;
};
const FunctionCase kFunctionCases[] = {
    {0, false, false, false, false, false, false, false, false, "txt", 2},
    {1, true, false, false, false, false, false, false, false, "crc", 1},
    {2, false, false, false, false, false, false, false, false, "txt", 2},
    {3, false, true, true, false, false, false, false, false, "txt", 2},
    {4, false, false, false, false, false, false, false, false, "txt", 2},
    {5, false, false, false, false, false, false, false, false, "txt", 2},
    {6, false, false, false, true, true, false, false, false, "txt", 2},
    {7, false, false, false, false, false, true, true, true, "txt", 2},
};

void ExpectView(const zk::MainWindow& window, const FunctionCase& c) {
  EXPECT_EQ(OptionControlsOf(window).algorithm_list->isVisibleTo(&window), c.algorithm);
  EXPECT_EQ(OptionControlsOf(window).crc_width_list->isVisibleTo(&window), c.crc_width);
  EXPECT_EQ(OptionControlsOf(window).tag_form_list->isVisibleTo(&window), c.tag_form);
  EXPECT_EQ(OptionControlsOf(window).cut_size_list->isVisibleTo(&window), c.cut_size);
  EXPECT_EQ(OptionControlsOf(window).cut_size_unit_label->isVisibleTo(&window), c.cut_size_unit);
  EXPECT_EQ(OptionControlsOf(window).dummy_prefix_edit->isVisibleTo(&window), c.dummy_prefix);
  EXPECT_EQ(OptionControlsOf(window).dummy_size_unit_list->isVisibleTo(&window), c.dummy_size_unit);
  EXPECT_EQ(OptionControlsOf(window).dummy_extension_edit->isVisibleTo(&window), c.dummy_extension);
  EXPECT_EQ(window.save_dialog->defaultSuffix(), c.suffix);
  EXPECT_EQ(window.save_dialog->selectedNameFilter(), SaveFilterDescription(c.filter_index));
}

TEST_F(MainWindowTest, SelectingAFunctionShowsItsOptionsWhateverCameBefore) {
  for (int before : {7, 1, 6, 0}) {
    for (const FunctionCase& c : kFunctionCases) {
      SCOPED_TRACE(testing::Message() << before << " -> " << c.index);
      window->function_list->setCurrentIndex(before);
      window->function_list->setCurrentIndex(c.index);
      ExpectView(*window, c);
    }
  }
}

TEST_F(MainWindowTest, FunctionListFromDummyFilesToCrcListToZkzk) {
  window->function_list->setCurrentIndex(7);
  window->function_list->setCurrentIndex(1);
  EXPECT_FALSE(OptionControlsOf(*window).dummy_prefix_edit->isVisibleTo(window.get()));
  EXPECT_FALSE(OptionControlsOf(*window).dummy_size_unit_list->isVisibleTo(window.get()));
  EXPECT_FALSE(OptionControlsOf(*window).dummy_extension_edit->isVisibleTo(window.get()));
  EXPECT_TRUE(OptionControlsOf(*window).algorithm_list->isVisibleTo(window.get()));
  EXPECT_EQ(window->save_dialog->defaultSuffix(), "crc");
  window->function_list->setCurrentIndex(0);
  EXPECT_FALSE(OptionControlsOf(*window).algorithm_list->isVisibleTo(window.get()));
  EXPECT_EQ(window->save_dialog->defaultSuffix(), "txt");
}

// The extension a bare name takes from the type picked in the save dialog,
// with the filter's details shown or hidden; none for all files.
TEST(SaveDialogTest, SuffixOfFilter) {
  const std::pair<const char*, const char*> cases[] = {
      {"CRCファイル(*.crc)", "crc"},      {"SFVファイル(*.sfv) (*.sfv)", "sfv"},
      {"テキストファイル(*.txt)", "txt"}, {"全てのファイル(*.*)", ""},
      {"全てのファイル(*.*) (*)", ""},    {"no mask", ""},
  };
  for (const auto& [filter, suffix] : cases) EXPECT_EQ(zk::SuffixOfFilter(Q(filter)), suffix);
}

TEST_F(MainWindowTest, SelectionOutsideTheFunctionListChangesNothing) {
  window->function_list->setCurrentIndex(6);
  window->function_list->setCurrentIndex(-1);
  ExpectView(*window, kFunctionCases[6]);
}

// --- drop intake ---

// The walk itself is the drop intake's (tested there); the window hands it
// every dropped path in drop order and keeps what it collects.
TEST_F(MainWindowTest, DropReachesTheIntakeInDropOrder) {
  const std::string loose = dir.Write("loose.bin", "x");
  fs::create_directories(dir / "top/sub");
  const std::string inner = dir.Write("top/sub/b.txt", "b");

  window->function_list->setCurrentIndex(1);  // the CRC list names what it got

  Run({loose, dir / "top"});

  const std::vector<std::string> lines = window->LogLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(0, 9), "loose.bin");
  EXPECT_EQ(lines[3].substr(0, 13), "top/sub/b.txt");  // below the folder that holds both
  EXPECT_TRUE(window->TakesDrops());
}

TEST_F(MainWindowTest, SingleFileFunctionsRefuseSeveralFiles) {
  const std::string a = dir.Write("a.bin", "a");
  const std::string b = dir.Write("b.bin", "b");
  for (int index : {0, 6}) {
    SCOPED_TRACE(index);
    window->ClearLog();
    window->function_list->setCurrentIndex(index);
    Run({a, b});
    EXPECT_EQ(window->LogLines(), std::vector<std::string>{kSeveralFiles});
    EXPECT_TRUE(window->TakesDrops());
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(zk::FileExists(a));
  EXPECT_TRUE(zk::FileExists(b));

  // The verification takes each file as a list of its own, and passes over
  // those that are none.
  window->function_list->setCurrentIndex(2);
  Run({a, b});
  EXPECT_EQ(window->LogLines(),
            (std::vector<std::string>{"「" + a + "」はCRCリストではないため読み飛ばしました",
                                      "「" + b + "」はCRCリストではないため読み飛ばしました",
                                      "CRCリストのフォーマットが不正です"}));
}

TEST_F(MainWindowTest, RealDropTakesLocalFilesOnlyAndRunsAfterTheDropIsReleased) {
  const std::string a = dir.Write("a.bin", "a");
  const std::string b = dir.Write("b.bin", "b");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                QUrl(QStringLiteral("https://example.com/c.bin")),
                QUrl::fromLocalFile(QString::fromStdString(b))});

  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

  QDropEvent drop(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_FALSE(window->TakesDrops());
  EXPECT_EQ(window->LogLines().size(), 1u);  // the function waits for the event loop

  QSignalSpy ended(window.get(), &zk::MainWindow::RunEnded);
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_EQ(window->LogLines().back(), kSeveralFiles);
  EXPECT_TRUE(window->TakesDrops());
}

TEST_F(MainWindowTest, DropOfWebLinksOnlyIsIgnored) {
  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("https://example.com/c.bin"))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);
  QCoreApplication::processEvents();
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{kStartLine});
  EXPECT_TRUE(window->TakesDrops());
}

TEST_F(MainWindowTest, WhileAFunctionRunsDropsAreRefusedAndAbortFlagIsClear) {
  const std::string file = dir.Write("data.bin", std::string(1000, 'd'));
  QTest::mouseClick(window->abort_button, Qt::LeftButton);  // idle: no effect on the next run
  ASSERT_EQ(window->AbortFlag(), 1);
  bool accepted_drops = true;
  int abort_flag = -1;
  on_box = [&] {
    accepted_drops = window->TakesDrops();
    abort_flag = window->AbortFlag();
  };

  Run({file});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, Q("情報"));
  EXPECT_EQ(boxes[0].text, Q("完了しました"));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
  EXPECT_FALSE(accepted_drops);
  EXPECT_EQ(abort_flag, 0);
  EXPECT_TRUE(window->TakesDrops());
  EXPECT_TRUE(zk::FileExists(dir / "[ZKZK] data.bin (1,000).zkc"));
}

// A stop signal while a function asks its question: the function goes on
// as after the abort button (the tagging stops before its first file, and
// no box ends it), and the window closes once it has returned, its place
// remembered. A drop taken but not yet run when the signal comes runs
// nothing.
TEST_F(MainWindowTest, AStopSignalStopsTheRunAndClosesTheWindow) {
  window->show();
  window->function_list->setCurrentIndex(zk::kTagNamesFunction);
  const std::string a = dir.Write("a.txt", "abc");
  box_answers = {QMessageBox::Yes};
  on_box = [&] { window->CloseForStopSignal(); };
  Run({a});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Q("ドロップしたファイル全ての名前にCRCをつけます"));
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{"中止しました"});
  EXPECT_TRUE(fs::exists(a));
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(RememberedSettings().value(QStringLiteral("window/geometry")).isNull());

  window = std::make_unique<zk::MainWindow>();
  window->show();
  boxes.clear();
  on_box = {};
  window->TakeDrop({a});
  window->CloseForStopSignal();
  QCoreApplication::processEvents();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{kStartLine});
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->TakesDrops());
}

TEST_F(MainWindowTest, AnExceptionShowsTheErrorBoxAndDropsAreTakenAgain) {
  // A repair file that ends inside its header: reading it raises.
  const std::string repair = dir.Write("x.zkr", "zkr32");
  bool accepted_drops = false;
  on_box = [&] { accepted_drops = window->TakesDrops(); };

  Run({repair});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "ZKZK Ver. " ZKZK_PROJECT_VERSION);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  // The box names the file that failed the run.
  EXPECT_EQ(boxes[0].text,
            QString::fromStdString(
                "「" + repair + "」を読み込めませんでした（ファイルの末尾以降を読み込みました）."));
  EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
  EXPECT_TRUE(accepted_drops);  // the guard ran before the box
  EXPECT_TRUE(window->TakesDrops());
  // The log keeps what the function wrote before it failed.
  EXPECT_EQ(window->LogLines().back(), "修復ファイル(*.zkr)を元にファイルの修復を開始");

  // The window stays usable: the next drop runs.
  const std::string a = dir.Write("a.bin", "a");
  Run({a, a});
  EXPECT_EQ(window->LogLines().back(), kSeveralFiles);
}

// The abort button answers while a function runs: a click while the
// tagging asks its question stops the run before its first file, nothing
// is renamed, and the next drop runs whole. (A click during the walk of
// the drop's folders stops the collection alike: the dispatch's tests.)
TEST_F(MainWindowTest, TheAbortButtonStopsTheRunAndTheNextDropRuns) {
  const std::string first = dir.Write("first.txt", "1");
  fs::create_directories(dir / "folder");
  for (const char* name : {"a", "b", "c"}) dir.Write(std::string("folder/") + name, name);
  const auto tree = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = tree();
  window->function_list->setCurrentIndex(3);
  box_answers = {QMessageBox::Yes};
  on_box = [&] { QTest::mouseClick(window->abort_button, Qt::LeftButton); };

  Run({first, dir / "folder"});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{"中止しました"});
  EXPECT_EQ(tree(), before);
  EXPECT_TRUE(window->TakesDrops());
  EXPECT_FALSE(window->progress_bar->isTextVisible());

  // The next drop is collected whole and runs.
  on_box = {};
  boxes.clear();
  box_answers = {QMessageBox::Yes};
  Run({first, dir / "folder"});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Q("ドロップしたファイル全ての名前にCRCをつけます"));
  EXPECT_EQ(window->LogLines().back(), "完了しました");
}

// While files are collected the bar, emptied, shows how many, from a
// moment into the collection on; the log stays as it is, and the bar gets
// its own values back when the collection ends.
TEST_F(MainWindowTest, TheCountOfCollectedFilesShowsOnTheBar) {
  window->SetProgressMax(1000);
  window->SetProgressPosition(1000);
  window->ShowRunProgress();
  ASSERT_EQ(window->progress_bar->value(), window->progress_bar->maximum());

  window->ShowCollecting(0);
  window->ShowRunProgress();
  EXPECT_EQ(window->progress_bar->value(), 0);
  EXPECT_FALSE(window->progress_bar->isTextVisible());
  QTest::qWait(250);  // longer than the count waits before it shows
  window->ShowCollecting(12345);
  window->ShowRunProgress();
  EXPECT_TRUE(window->progress_bar->isTextVisible());
  EXPECT_EQ(window->progress_bar->text(), Q("ファイルを収集中: 12,345個"));
  EXPECT_EQ(window->progress_bar->value(), 0);
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{kStartLine});

  window->EndCollecting();
  window->ShowRunProgress();
  EXPECT_FALSE(window->progress_bar->isTextVisible());
  EXPECT_EQ(window->progress_bar->maximum(), 1000);
  EXPECT_EQ(window->progress_bar->value(), 1000);
}

// The tag form's control reaches the tagging: the bare form, which 16 bits
// would have refused, holds the width at 32 bits, and tags, a hidden file
// at the end of its name; checking and removing read the bare tags back.
TEST_F(MainWindowTest, TagFormsAndHiddenFilesThroughTheWindow) {
  fs::create_directories(dir / "tree");
  const std::string a = dir.Write("tree/a.txt", "123456789");
  const std::string hidden = dir.Write("tree/.hidden", "123456789");
  const OptionControlsOf options(*window);
  window->function_list->setCurrentIndex(3);
  options.crc_width_list->setCurrentIndex(0);
  options.tag_form_list->setCurrentIndex(1);

  box_answers = {QMessageBox::Yes};
  Run({dir / "tree"});
  EXPECT_EQ(window->LogLines(),
            (std::vector<std::string>{hidden + " → .hidden [CBF43926]", a + " → a [CBF43926].txt",
                                      "完了しました"}));
  window->function_list->setCurrentIndex(4);
  Run({dir / "tree"});
  EXPECT_EQ(window->LogLines(), (std::vector<std::string>{"◎ .hidden [CBF43926]",
                                                          "◎ a [CBF43926].txt", "完了しました"}));
  window->function_list->setCurrentIndex(5);
  box_answers = {QMessageBox::Yes};
  Run({dir / "tree"});
  EXPECT_TRUE(zk::FileExists(a));
  EXPECT_TRUE(zk::FileExists(hidden));
}

// A window whose run waits at its first move of the bar until the test
// lets it go: the run is then under way on its thread, at a known point.
class HeldWindow : public zk::MainWindow {
 public:
  void SetProgressPosition(std::int64_t position) override {
    zk::MainWindow::SetProgressPosition(position);
    std::unique_lock lock(lock_);
    if (held_ || position == 0) return;
    held_ = true;
    arrived_.notify_all();
    arrived_.wait(lock, [this] { return released_; });
  }
  // On the test's thread, the window's: its events are handled meanwhile,
  // as the run hands over what it has to (the folder of its drop).
  void WaitUntilHeld() {
    std::unique_lock lock(lock_);
    while (!arrived_.wait_for(lock, std::chrono::milliseconds(5), [this] { return held_; })) {
      lock.unlock();
      QCoreApplication::processEvents();
      lock.lock();
    }
  }
  void Release() {
    {
      const std::lock_guard lock(lock_);
      released_ = true;
    }
    arrived_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  bool held_ = false;
  bool released_ = false;
};

// While a function works on its thread the window handles its events:
// RunDrop returns at once, the function list and the abort button answer,
// the bar shows the run's progress, and the click stops the run at its
// next look at the token, nothing left behind.
TEST_F(MainWindowTest, TheWindowAnswersWhileAFunctionRuns) {
  HeldWindow held;
  const std::string file = dir.Write("data.bin", std::string(3 * 65536, 'd'));
  QSignalSpy ended(&held, &zk::MainWindow::RunEnded);
  held.RunDrop({file});
  held.WaitUntilHeld();
  EXPECT_FALSE(held.TakesDrops());
  held.function_list->setCurrentIndex(1);
  EXPECT_TRUE(OptionControlsOf(held).algorithm_list->isVisibleTo(&held));
  // Files opened meanwhile are refused as a drop is.
  held.OpenFiles({dir.Write("other.bin", "o")});
  QCoreApplication::processEvents();
  EXPECT_EQ(held.StatusText(),
            Q("実行中のため、ドロップを受け付けませんでした。終わってからドロップしてください"));
  QTest::mouseClick(held.abort_button, Qt::LeftButton);
  EXPECT_EQ(held.AbortFlag(), 1);
  held.ShowRunProgress();
  EXPECT_GT(held.progress_bar->value(), 0);
  held.Release();
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_TRUE(held.TakesDrops());
  EXPECT_EQ(held.LogLines().back(), "中断しました。");
  EXPECT_FALSE(zk::FileExists(dir / "[ZKZK] data.bin (196,608).zkc"));
  EXPECT_FALSE(zk::FileExists(dir / "[ZKZK] other.bin (1).zkc"));
}

// Closing the window while a function runs stops the run as the abort
// button does and closes the window once the run has returned.
TEST_F(MainWindowTest, AClosedWindowStopsItsRunFirst) {
  auto held = std::make_unique<HeldWindow>();
  held->show();
  const std::string file = dir.Write("data.bin", std::string(3 * 65536, 'd'));
  QSignalSpy ended(held.get(), &zk::MainWindow::RunEnded);
  held->RunDrop({file});
  held->WaitUntilHeld();
  EXPECT_FALSE(held->close());
  EXPECT_TRUE(held->isVisible());
  EXPECT_EQ(held->AbortFlag(), 1);
  held->Release();
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_FALSE(held->isVisible());
  EXPECT_EQ(held->LogLines().back(), "中断しました。");
  EXPECT_FALSE(zk::FileExists(dir / "[ZKZK] data.bin (196,608).zkc"));
}

TEST_F(MainWindowTest, OptionControlsAreReadAsTheyStandNow) {
  const auto crc_width = [&] { return window->options.Values().Get(zk::kCrcWidthOption); };
  const auto tag_form = [&] { return window->options.Values().Get(zk::kTagFormOption); };
  const auto cut_kib = [&] { return window->options.Values().Get(zk::kCutSizeOption); };
  const auto unit = [&] { return window->options.Values().Get(zk::kDummySizeUnitOption); };
  const auto extension = [&] { return window->options.Values().Get(zk::kDummyExtensionOption); };
  const auto prefix = [&] { return window->options.Values().Get(zk::kDummyPrefixOption); };
  EXPECT_EQ(crc_width(), zk::CrcWidth::Crc32);
  EXPECT_EQ(tag_form(), zk::TagForm::Original);
  EXPECT_EQ(cut_kib(), 256u);
  EXPECT_EQ(unit(), zk::SizeUnit::Byte);
  EXPECT_EQ(extension(), ".txt");
  EXPECT_EQ(prefix(), "");
  OptionControlsOf(*window).crc_width_list->setCurrentIndex(0);
  OptionControlsOf(*window).cut_size_list->setCurrentIndex(14);
  OptionControlsOf(*window).dummy_size_unit_list->setCurrentIndex(2);
  OptionControlsOf(*window).dummy_extension_edit->setText(Q(".dat"));
  OptionControlsOf(*window).dummy_prefix_edit->setText(Q("見本_"));
  EXPECT_EQ(crc_width(), zk::CrcWidth::Crc16);
  EXPECT_EQ(tag_form(), zk::TagForm::Original);
  EXPECT_EQ(cut_kib(), 16384u);
  EXPECT_EQ(unit(), zk::SizeUnit::MB);
  EXPECT_EQ(extension(), ".dat");
  EXPECT_EQ(prefix(), "見本_");
  OptionControlsOf(*window).dummy_size_unit_list->setCurrentIndex(1);
  EXPECT_EQ(unit(), zk::SizeUnit::KB);
}

// --- window services ---

TEST_F(MainWindowTest, LogAddsLinesAndKeepsEmptyOnes) {
  window->ClearLog();
  EXPECT_TRUE(window->LogLines().empty());
  window->Log("");
  window->Log("");
  window->Log("一行目\r\n二行目");
  EXPECT_EQ(window->LogLines(), (std::vector<std::string>{"", "", "一行目", "二行目"}));
  EXPECT_EQ(window->log_view->document()->blockCount(), 4);
}

TEST_F(MainWindowTest, ProgressKeepsTheExactValuesAndTheBarTheirFraction) {
  struct Case {
    std::int64_t max, position;
    int bar_max, bar_value;
  };
  const Case cases[] = {
      {1000, 655, 1000, 655},
      {1000, 5000, 1000, 1000},  // past the end: a full bar
      {0, 0, 1, 0},              // no busy indicator for an empty range
      {4'294'967'294, 2'147'483'647, INT_MAX, INT_MAX / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    window->SetProgressMax(c.max);
    window->SetProgressPosition(0);
    window->AdvanceProgress(c.position);
    EXPECT_EQ(window->ProgressMax(), c.max);
    EXPECT_EQ(window->ProgressPosition(), c.position);
    window->ShowRunProgress();
    EXPECT_EQ(window->progress_bar->minimum(), 0);
    EXPECT_EQ(window->progress_bar->maximum(), c.bar_max);
    EXPECT_EQ(window->progress_bar->value(), c.bar_value);
  }
}

TEST_F(MainWindowTest, MessageDlgTitlesButtonsAndAnswers) {
  using zk::MsgButtons;
  using zk::MsgKind;
  using zk::MsgResult;
  struct Case {
    MsgKind kind;
    MsgButtons buttons;
    QMessageBox::StandardButton clicked;
    MsgResult result;
    const char* title;
    QMessageBox::Icon icon;
    QStringList texts;
    QString default_button;  // a question's is its harmless answer
  };
  const QStringList ok = {"OK"};
  QStringList yes_no = {Q("はい(&Y)"), Q("いいえ(&N)")};
  yes_no.sort();
  const Case cases[] = {
      {MsgKind::Information, MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok, "情報",
       QMessageBox::Information, ok, "OK"},
      {MsgKind::Warning, MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok, "警告",
       QMessageBox::Warning, ok, "OK"},
      {MsgKind::Warning, MsgButtons::YesNo, QMessageBox::Yes, MsgResult::Yes, "警告",
       QMessageBox::Warning, yes_no, Q("いいえ(&N)")},
      {MsgKind::Warning, MsgButtons::YesNo, QMessageBox::No, MsgResult::No, "警告",
       QMessageBox::Warning, yes_no, Q("いいえ(&N)")},
      // Closed without a button: no answer, which counts as no.
      {MsgKind::Warning, MsgButtons::YesNo, QMessageBox::NoButton, MsgResult::Cancel, "警告",
       QMessageBox::Warning, yes_no, Q("いいえ(&N)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    boxes.clear();
    box_answers = {c.clicked};
    EXPECT_EQ(window->MessageDlg("本文\r\n二行目", c.kind, c.buttons), c.result);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, Q(c.title));
    EXPECT_EQ(boxes[0].text, Q("本文\r\n二行目"));
    EXPECT_EQ(boxes[0].icon, c.icon);
    EXPECT_EQ(boxes[0].buttons, c.texts);
    if (c.buttons == MsgButtons::YesNo) {
      EXPECT_EQ(boxes[0].default_button, c.default_button);
    }
  }
}

// Every question sets the dialog anew: nothing of an earlier question (its
// title) shows in the next one. The dialog opens in the function's folder
// until the user has picked a file; from then on in the folder of the file
// last picked, remembered between starts.
TEST_F(MainWindowTest, ChooseFileShowsEachQuestionAsAsked) {
  fs::create_directories(dir / "sub");
  // Without a folder of its own, the dialog opens in the folder of the
  // latest run's files: a cut that the user declines.
  window->function_list->setCurrentIndex(6);
  Run({dir.Write("a.bin", "a")});
  boxes.clear();
  QString title, directory, name;
  QStringList filters;
  on_file_dialog = [&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    directory = dialog.directory().absolutePath();
    name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
  };
  const QString chosen = QString::fromStdString(dir / "sub/other.avi");
  file_answers = {chosen, std::nullopt};

  EXPECT_EQ(window->ChooseFile(
                {"修復したいファイルを指定してください", "*.avi", "movie.avi", dir / "sub/"}),
            std::optional<std::string>(dir / "sub/other.avi"));
  EXPECT_EQ(title, Q("修復したいファイルを指定してください"));
  EXPECT_EQ(filters, QStringList{"*.avi (*.avi)"});
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "sub").string());
  EXPECT_EQ(name, "movie.avi");

  // A cancel gives nothing.
  EXPECT_EQ(window->ChooseFile({"", "*.zkc", "x.zkc", dir.path() + "/"}), std::nullopt);
  EXPECT_EQ(title, "");
  EXPECT_EQ(filters, QStringList{"*.zkc (*.zkc)"});
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "sub").string());
  EXPECT_EQ(name, "x.zkc");
  EXPECT_EQ(dialogs.size(), 2u);
}

// Before the user has picked any file, a question without a folder of its
// own opens where the latest run's files are.
TEST_F(MainWindowTest, ChooseFileWithoutAFolderOpensWhereTheRunWorked) {
  fs::create_directories(dir / "run");
  window->function_list->setCurrentIndex(6);  // a cut that the user declines
  Run({dir.Write("run/a.bin", "a")});
  QString directory;
  on_file_dialog = [&](QFileDialog& dialog) { directory = dialog.directory().absolutePath(); };
  EXPECT_EQ(window->ChooseFile({"", "*.zkc", "x.zkc", ""}), std::nullopt);
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "run").string());
}

// --- the log's menu ---

TEST_F(MainWindowTest, SaveWritesEveryLineInCp932WithCrLfReplacingTheFile) {
  window->function_list->setCurrentIndex(1);
  window->ClearLog();
  window->Log("CRC一覧\r\n\r\nabc");
  const std::string target = dir.Write("list.crc", std::string(100, '#'));
  QString suffix;
  QString filter;
  on_file_dialog = [&](QFileDialog& dialog) {
    suffix = dialog.defaultSuffix();
    filter = dialog.selectedNameFilter();
  };
  file_answers = {QString::fromStdString(target)};
  box_answers = {QMessageBox::Yes};

  window->save_log_action->trigger();

  EXPECT_EQ(suffix, "crc");
  EXPECT_EQ(filter, SaveFilterDescription(1));
  EXPECT_EQ(TempDir::Read(target), "CRC\x88\xea\x97\x97\r\n\r\nabc\r\n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Q("「list.crc」と同じ名前のファイルが既にあります。置き換えますか？"));
  EXPECT_EQ(window->LogLines(), (std::vector<std::string>{"CRC一覧", "", "abc"}));
}

// A file of the chosen name is replaced only when the user says so, in the
// window's Japanese question; answered No, the dialog comes back with the
// name proposed, for another name or a cancel, and the file stays as it was.
TEST_F(MainWindowTest, SaveAsksBeforeReplacingAFile) {
  window->ClearLog();
  window->Log("log");
  const std::string older = dir.Write("a\tb.txt", "the older file");
  const std::string other = dir / "other.txt";
  std::vector<QString> proposed;
  auto* name_edit = window->save_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name_edit, nullptr);
  on_file_dialog = [&](QFileDialog&) { proposed.push_back(name_edit->text()); };
  file_answers = {QString::fromStdString(older), QString::fromStdString(other)};
  box_answers = {QMessageBox::No};

  window->save_log_action->trigger();

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, Q("警告"));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].text,
            Q("「a\\x09b.txt」と同じ名前のファイルが既にあります。置き換えますか？"));
  EXPECT_EQ(boxes[0].buttons, (QStringList{Q("いいえ(&N)"), Q("はい(&Y)")}));
  EXPECT_EQ(proposed, (std::vector<QString>{QString(), Q("a\tb.txt")}));
  EXPECT_EQ(TempDir::Read(older), "the older file");
  EXPECT_EQ(TempDir::Read(other), "log\r\n");

  // No, then a cancel: nothing is written.
  file_answers = {QString::fromStdString(older)};
  box_answers = {QMessageBox::No};
  window->save_log_action->trigger();
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(TempDir::Read(older), "the older file");
}

// The dialog is kept between uses. Each opening starts clean, the name the
// log was last saved as proposed and selected, so typing replaces it; what
// the user left open in it (a name's completion list) goes with it.
TEST_F(MainWindowTest, SaveDialogStartsCleanAndLeavesNothingBehind) {
  auto* name_edit = window->save_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name_edit, nullptr);
  ASSERT_NE(name_edit->completer(), nullptr);
  QWidget* completion_list = name_edit->completer()->popup();
  const QString first = QString::fromStdString(dir / "first.txt");
  std::vector<std::pair<QString, QString>> opened;  // name field text, its selection
  bool list_was_up = false;
  on_file_dialog = [&](QFileDialog&) {
    opened.emplace_back(name_edit->text(), name_edit->selectedText());
    // The user types a full path, the completion list comes up, and Return
    // accepts the dialog while it shows.
    name_edit->setText(first);
    completion_list->show();
    list_was_up = completion_list->isVisible();
  };
  file_answers = {first, first};
  box_answers = {QMessageBox::Yes};  // the second save replaces the first

  window->save_log_action->trigger();
  EXPECT_TRUE(list_was_up);
  EXPECT_FALSE(completion_list->isVisible());
  EXPECT_TRUE(zk::FileExists(first.toStdString()));

  window->save_log_action->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], std::make_pair(QString(), QString()));
  EXPECT_EQ(opened[1], std::make_pair(QString("first.txt"), QString("first.txt")));
  EXPECT_FALSE(completion_list->isVisible());
}

// A CRC list of a dropped folder: the save dialog opens in that folder and
// proposes a name after it, in the type the dialog shows; saved there, the
// list verifies all "◎ " when dropped back. While CRCの算出 is selected the
// dialog offers SFV beside the CRC list, and a bare name takes the
// extension of the type picked.
TEST_F(MainWindowTest, CrcListIsSavedInItsBaseFolderAsCrcListOrSfv) {
  fs::create_directories(dir / "set/sub");
  dir.Write("set/a.txt", "1");
  dir.Write("set/sub/a.txt", "2");
  window->function_list->setCurrentIndex(1);
  const QStringList filters = window->save_dialog->nameFilters();
  ASSERT_EQ(filters.size(), 4);
  EXPECT_TRUE(filters[1].startsWith(Q("SFVファイル(*.sfv)"))) << filters[1].toStdString();
  Run({dir / "set"});
  boxes.clear();  // the run's own

  QString opened_in;
  QString proposed;
  auto* name_edit = window->save_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name_edit, nullptr);
  on_file_dialog = [&](QFileDialog& dialog) {
    opened_in = dialog.directory().absolutePath();
    proposed = name_edit->text();
  };
  file_answers = {QString::fromStdString(dir / "set/set.crc")};
  window->save_log_action->trigger();
  EXPECT_EQ(opened_in.toStdString(), fs::canonical(dir / "set").string());
  EXPECT_EQ(proposed, "set.crc");
  EXPECT_TRUE(boxes.empty());  // no question: saved where its names start

  // The user picks the SFV type: a bare name becomes an SFV.
  auto* types = window->save_dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  on_file_dialog = [&](QFileDialog&) {
    types->setCurrentIndex(1);
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
  };
  window->save_log_action->trigger();
  EXPECT_EQ(window->save_dialog->defaultSuffix(), "sfv");
  file_answers = {QString::fromStdString(dir / "set/set.sfv")};
  window->save_log_action->trigger();
  EXPECT_TRUE(TempDir::Read(dir / "set/set.sfv").starts_with("; Generated by ZKZK v"));

  for (const char* list : {"set/set.crc", "set/set.sfv"}) {
    window->function_list->setCurrentIndex(2);
    Run({dir / list});
    EXPECT_EQ(window->LogLines().back(), "◎ 2  × 0  △ 0") << list;
  }
}

// A list of a hash is offered in the forms of the checking programs too,
// under its algorithm's extension: the type picked decides the form, and
// each file verifies all "◎ " when dropped back.
TEST_F(MainWindowTest, AHashsListIsSavedInTheGnuAndBsdForms) {
  fs::create_directories(dir / "set");
  dir.Write("set/a.txt", "abc");
  window->function_list->setCurrentIndex(1);
  OptionControlsOf(*window).algorithm_list->setCurrentIndex(
      static_cast<int>(*zk::kAlgorithmOption.IndexOf(zk::Algorithm::Sha256)));
  Run({dir / "set"});
  boxes.clear();  // the run's own

  auto* types = window->save_dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  const std::string digits = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const struct {
    int type;
    const char* name;
    std::string text;
  } cases[] = {
      {2, "set/gnu.sha256", digits + "  a.txt\n"},
      {3, "set/bsd.sha256", "SHA256 (a.txt) = " + digits + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList filters;
    on_file_dialog = [&](QFileDialog& dialog) {
      filters = dialog.nameFilters();
      types->setCurrentIndex(c.type);
      emit types->activated(c.type);
      emit types->textActivated(types->itemText(c.type));
    };
    file_answers = {QString::fromStdString(dir / c.name)};
    window->save_log_action->trigger();
    ASSERT_EQ(filters.size(), 6);
    EXPECT_TRUE(filters[2].startsWith(Q("GNU形式のチェックサムファイル(*.sha256)")));
    EXPECT_TRUE(filters[3].startsWith(Q("BSD形式のチェックサムファイル(*.sha256)")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TempDir::Read(dir / c.name), c.text);
  }
  for (const auto& c : cases) {
    window->function_list->setCurrentIndex(2);
    Run({dir / c.name});
    EXPECT_EQ(window->LogLines().back(), "◎ 1  × 0  △ 0") << c.name;
    window->function_list->setCurrentIndex(1);
  }
}

// A download that no list names: the window asks for the published
// checksum on its own thread while the run waits, with the file's name in
// the question; where its digits fit several algorithms, it offers them.
TEST_F(MainWindowTest, ADownloadIsCheckedAgainstTheChecksumTyped) {
  const std::string file = dir.Write("tool.zip", "abc");
  window->function_list->setCurrentIndex(2);
  QString asked;
  QStringList offered;
  on_input = [&](QInputDialog& dialog) {
    EXPECT_EQ(QThread::currentThread(), window->thread());
    asked += Unbroken(dialog.labelText());
    offered = dialog.comboBoxItems();
  };
  input_answers = {Q("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")};
  Run({file});
  EXPECT_TRUE(asked.contains(Q("tool.zip"))) << asked.toStdString();
  EXPECT_EQ(window->LogLines(),
            (std::vector<std::string>{"「" + file + "」と、入力されたチェックサム", "◎ tool.zip",
                                      "", "◎ 1  × 0  △ 0"}));

  input_answers = {QString(128, QLatin1Char('a')), Q("SHA512")};
  Run({file});
  EXPECT_EQ(offered, (QStringList{Q("SHA512"), Q("BLAKE2b")}));
  EXPECT_EQ(window->LogLines()[1], "× tool.zip");
}

// A CRC list saved outside the folder its names start from verifies only
// once moved there: the save asks first, and No brings the dialog back. A
// 16-bit list is no SFV: the save says so, writes nothing, keeps the log.
TEST_F(MainWindowTest, SavingACrcListWhereItCannotVerify) {
  fs::create_directories(dir / "set");
  dir.Write("set/a.txt", "1");
  window->function_list->setCurrentIndex(1);
  OptionControlsOf(*window).algorithm_list->setCurrentIndex(0);  // CRC16
  Run({dir / "set"});
  boxes.clear();  // the run's own
  const std::vector<std::string> log = window->LogLines();

  file_answers = {QString::fromStdString(dir / "set/set.sfv")};
  window->save_log_action->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].text,
            Q("16bitのCRCリストはSFVとして保存できません。SFVには32bitのCRCが必要です"));
  EXPECT_FALSE(fs::exists(dir / "set/set.sfv"));
  EXPECT_EQ(window->LogLines(), log);

  boxes.clear();
  file_answers = {QString::fromStdString(dir / "set.crc"), QString::fromStdString(dir / "set.crc")};
  box_answers = {QMessageBox::No, QMessageBox::Yes};
  window->save_log_action->trigger();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(dialogs.size(), 3u);  // the dialog came back after No
  const std::string base = dir / "set/";
  EXPECT_EQ(boxes[0].text.toStdString(),
            "このCRCリストは、ファイルを「" + base +
                "」からの相対パスで記録しています。別のフォルダに保存すると、「" + base +
                "」に移すまで比較できません。このまま保存しますか？");
  EXPECT_EQ(boxes[0].buttons, (QStringList{Q("いいえ(&N)"), Q("はい(&Y)")}));
  EXPECT_TRUE(fs::exists(dir / "set.crc"));
}

// A save writes what the latest run left: no earlier run's list once
// another run has started, nor once the log is cleared. Saved as text, the
// log is what the user sees.
TEST_F(MainWindowTest, ASaveWritesNoEarlierRunsList) {
  fs::create_directories(dir / "set");
  dir.Write("set/a.txt", "1");
  const auto save_as_sfv = [&] {
    boxes.clear();
    file_answers = {QString::fromStdString(dir / "set/set.sfv")};
    window->save_log_action->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Q("SFVとして保存できるのは、CRCの算出で作ったCRCリストだけです"));
    EXPECT_FALSE(fs::exists(dir / "set/set.sfv"));
  };
  window->function_list->setCurrentIndex(1);
  Run({dir / "set"});
  window->function_list->setCurrentIndex(2);
  Run({dir / "set/a.txt"});  // no list: the format line
  save_as_sfv();

  window->function_list->setCurrentIndex(1);
  Run({dir / "set"});
  window->clear_log_action->trigger();
  window->Log("a note of the user's");
  save_as_sfv();
  file_answers = {QString::fromStdString(dir / "set/set.crc")};
  window->save_log_action->trigger();
  EXPECT_EQ(TempDir::Read(dir / "set/set.crc"), "a note of the user's\r\n");
}

TEST_F(MainWindowTest, SaveCancelledWritesNothing) {
  window->save_log_action->trigger();
  EXPECT_EQ(dialogs, std::vector<QFileDialog*>{window->save_dialog});
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_TRUE(boxes.empty());
}

// A save that fails shows the error box, which names the file and says
// why: a folder that is not there, a folder under the name.
TEST_F(MainWindowTest, ASaveThatFailsNamesTheFile) {
  std::filesystem::create_directories(dir / "folder.txt");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {{dir / "missing/log.txt", "ファイルが見つかりません"},
                        {dir / "folder.txt", "同じ名前のフォルダがあります"}};
  for (const Case& c : cases) {
    boxes.clear();
    file_answers = {QString::fromStdString(c.path)};
    window->save_log_action->trigger();
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_EQ(boxes[0].title, "ZKZK Ver. " ZKZK_PROJECT_VERSION);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, QString::fromStdString("「" + c.path + "」に保存できませんでした（" +
                                                    c.reason + "）."));
    EXPECT_EQ(window->LogLines(), std::vector<std::string>{kStartLine});
  }
}

TEST_F(MainWindowTest, SelectAllCopyAndClear) {
  window->Log("二行目");
  window->select_all_action->trigger();
  EXPECT_EQ(window->log_view->textCursor().selection().toPlainText(),
            Q(kStartLine) + "\n" + Q("二行目"));
  window->copy_action->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Q(kStartLine) + "\n" + Q("二行目"));
  window->clear_log_action->trigger();
  EXPECT_TRUE(window->LogLines().empty());
  window->Log("next");  // a function goes on writing into the cleared log
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{"next"});
}

// --- the window's size, its option labels and its status line ---

// A first start opens wider than the design, so that a CRC list of typical
// names shows whole rows without scrolling; the design stays the smallest
// size.
// --- the results view ---

// A verification's files in the table beside the log, marked and counted;
// the filter, the sort and the copy of rows as list lines at work; which of
// the two the user looks at is remembered between starts; a cleared log
// takes the rows with it.
TEST_F(MainWindowTest, AVerificationsFilesShowInTheResultsTable) {
  dir.Write("a.txt", "123456789");
  dir.Write("b.txt", "changed");
  dir.Write("set.sfv", "a.txt CBF43926\nb.txt CBF43926\nc.txt 11111111\n");
  window->function_list->setCurrentIndex(zk::kVerifyCrcListFunction);
  window->show();
  Run({dir / "set.sfv"});
  EXPECT_EQ(boxes.size(), 1u);
  zk::ResultsView& view = *window->results_view;
  // The log shows until the user picks the results.
  EXPECT_FALSE(view.isVisible());
  window->view_tabs->setCurrentIndex(1);
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(window->log_view->isVisible());
  EXPECT_EQ(RememberedSettings().value("window/view").toString(), "results");

  const QAbstractItemModel& model = *view.table->model();
  const auto column = [&](int c) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r) texts << model.index(r, c).data().toString();
    return texts;
  };
  EXPECT_EQ(column(0), (QStringList{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(column(2), (QStringList{Q("◎"), Q("× 変更あり"), Q("△ 見つかりません")}));
  EXPECT_EQ(view.summary->text(),
            Q("3個のファイル：◎1個（一致）、×1個（変更あり）、△1個（見つかりません）"));

  QTest::mouseClick(view.problems_only, Qt::LeftButton);
  EXPECT_EQ(column(0), (QStringList{"b.txt", "c.txt"}));
  view.table->selectAll();
  view.copy_action->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "b.txt  CBF43926\nc.txt  11111111\n");
  view.table->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(column(0), (QStringList{"c.txt", "b.txt"}));

  const zk::MainWindow second;
  EXPECT_EQ(second.view_tabs->currentIndex(), 1);
  EXPECT_TRUE(second.results_view->isVisibleTo(&second));
  EXPECT_FALSE(second.log_view->isVisibleTo(&second));

  window->clear_log_action->trigger();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(view.summary->text(), "");
}

TEST_F(MainWindowTest, OpensWideEnoughForWholeRowsOfACrcList) {
  EXPECT_EQ(window->size(), QSize(640, 420));
  for (const char* name :
       {"IMG_20240612_183015.jpg", "夏休みの写真_2024.jpg",
        "02 - The Quiet Hours - Harbour Lights (Live).flac", "家族旅行_2024年夏_第2部_フルHD.mp4"})
    dir.Write(name, std::string(123456, 'x'));
  window->function_list->setCurrentIndex(1);
  window->show();
  Run({dir.path()});
  const QFontMetrics metrics(window->log_view->font());
  const int room = window->log_view->viewport()->width();
  for (const std::string& line : window->LogLines())
    EXPECT_LE(metrics.horizontalAdvance(Q(line.c_str())), room) << line;
  EXPECT_EQ(window->log_view->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(window->StatusText(), "");
}

// Lines that go on beyond the log's right edge are announced in the status
// line until the user has scrolled to their end.
TEST_F(MainWindowTest, TheStatusLineTellsOfLinesBeyondTheRightEdge) {
  window->show();
  window->Log(std::string(300, 'n') + "  1A2B3C4D  1,234");
  QCoreApplication::processEvents();
  const QString hint = Q("右に続きのある行があります。横にスクロールすると見えます");
  EXPECT_EQ(window->StatusText(), hint);
  EXPECT_TRUE(window->progress_bar->isTextVisible());
  EXPECT_EQ(window->progress_bar->format(), hint);
  QScrollBar* across = window->log_view->horizontalScrollBar();
  across->setValue(across->maximum());
  EXPECT_EQ(window->StatusText(), "");
  EXPECT_FALSE(window->progress_bar->isTextVisible());
}

// Every option control has a label before it, in the window's language,
// at every size: at the size the window opens at, each label stands just
// left of its control and the row ends where the design's does. At the
// design size the options that find no room beside the function list stand
// on a row of their own below it, each after its label.
TEST_F(MainWindowTest, OptionControlsHaveLabelsWhereTheRowHasRoom) {
  struct Case {
    int function;
    std::vector<std::pair<const zk::OptionDeclaration*, const char*>> labels;
  };
  const Case cases[] = {
      {1, {{&zk::kAlgorithmOption, "方式"}}},
      {3, {{&zk::kTagFormOption, "タグ形式"}, {&zk::kCrcWidthOption, "CRC"}}},
      {6, {{&zk::kCutSizeOption, "カット"}}},
      {7,
       {{&zk::kDummyPrefixOption, "先頭"},
        {&zk::kDummySizeUnitOption, "単位"},
        {&zk::kDummyExtensionOption, "拡張子"}}},
  };
  window->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    window->function_list->setCurrentIndex(c.function);
    int right_of_previous = window->function_list->geometry().right();
    for (const auto& [option, text] : c.labels) {
      QLabel* label = window->options.LabelOf(*option);
      QWidget* control = window->options.ControlOf(*option);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), Q(text));
      EXPECT_TRUE(label->isVisible());
      EXPECT_EQ(label->buddy(), control);
      EXPECT_GE(QFontMetrics(label->font()).boundingRect(label->text()).width(), 0);
      EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
      EXPECT_GT(label->geometry().left(), right_of_previous);
      EXPECT_LT(label->geometry().right(), control->geometry().left());
      const zk::DesignRect& r = zk::LookOf(*option).rect;
      EXPECT_EQ(control->size(), QSize(r.width, r.height));
      right_of_previous = control->geometry().right();
    }
    EXPECT_LT(right_of_previous, window->abort_button->geometry().left());
  }
  // The cut's unit stays beside its list.
  window->function_list->setCurrentIndex(6);
  EXPECT_EQ(window->options.UnitLabelOf(zk::kCutSizeOption)->geometry().left(),
            window->options.ControlOf(zk::kCutSizeOption)->geometry().right() + 6);

  window->resize(window->minimumSize());
  QCoreApplication::processEvents();
  for (const Case& c : cases) {
    window->function_list->setCurrentIndex(c.function);
    // One control and its label fit beside the function list; the
    // tagging's two and the dummy files' three stand below it.
    const bool below = c.function == 3 || c.function == 7;
    int right_of_previous = below ? 0 : window->function_list->geometry().right();
    for (const auto& [option, text] : c.labels) {
      SCOPED_TRACE(text);
      QLabel* label = window->options.LabelOf(*option);
      QWidget* control = window->options.ControlOf(*option);
      EXPECT_TRUE(label->isVisible());
      EXPECT_GT(label->geometry().left(), right_of_previous);
      EXPECT_LT(label->geometry().right(), control->geometry().left());
      EXPECT_EQ(label->geometry().top() > window->function_list->geometry().bottom(), below);
      right_of_previous = control->geometry().right();
    }
    EXPECT_LT(right_of_previous, below ? window->width() : window->abort_button->geometry().left());
  }
}

// The window's texts follow the user's language: English under an English
// locale, whatever locales the machine has installed.
TEST_F(MainWindowTest, AnEnglishLocaleGetsAnEnglishWindow) {
  const std::string saved = getenv("LC_ALL");
  setenv("LC_ALL", "en_US.UTF-8", 1);
  zk::MainWindow english;
  setenv("LC_ALL", saved.c_str(), 1);

  QStringList items;
  for (int i = 0; i < english.function_list->count(); ++i)
    items << english.function_list->itemText(i);
  EXPECT_EQ(items,
            QStringList({"Block repair", "Make CRC list", "Verify CRC list",
                         "Add CRC to file names", "Check CRC in file names",
                         "Remove CRC from file names", "Cut end of file", "Make dummy files"}));
  EXPECT_EQ(english.abort_button->text(), "Stop");
  EXPECT_EQ(english.save_log_action->text(), "&Save to file…");
  EXPECT_EQ(english.copy_action->text(), "&Copy");
  EXPECT_EQ(english.select_all_action->text(), "Select &all");
  EXPECT_EQ(english.clear_log_action->text(), "C&lear");
  EXPECT_EQ(english.LogLines(),
            std::vector<std::string>{"Choose a function and drop files onto the window."});
  EXPECT_EQ(english.options.LabelOf(zk::kDummyPrefixOption)->text(), "Prefix");
  EXPECT_EQ(english.options.LabelOf(zk::kDummySizeUnitOption)->text(), "Unit");
  EXPECT_EQ(english.options.LabelOf(zk::kDummyExtensionOption)->text(), "Extension");
  EXPECT_EQ(english.options.LabelOf(zk::kCutSizeOption)->text(), "Cut");
  EXPECT_EQ(english.options.ControlOf(zk::kDummySizeUnitOption)->toolTip(),
            "Unit of the file size in the dummy files' names");
  EXPECT_TRUE(english.save_dialog->nameFilters().front().startsWith("CRC list (*.crc)"));
}

// --- remembered settings ---

// The function, every option, the window's size and place and the dialogs'
// folders come back at the next start; a first start shows the design
// state, and a remembered value that an option no longer takes is passed
// over.
TEST_F(MainWindowTest, RemembersTheFunctionTheOptionsAndTheWindowBetweenStarts) {
  window->function_list->setCurrentIndex(7);
  OptionControlsOf(*window).dummy_prefix_edit->setText(Q("控え_"));
  OptionControlsOf(*window).dummy_size_unit_list->setCurrentIndex(2);
  OptionControlsOf(*window).crc_width_list->setCurrentIndex(0);
  window->show();
  window->resize(700, 500);
  QCoreApplication::processEvents();
  window->close();

  zk::MainWindow again;
  EXPECT_EQ(again.function_list->currentIndex(), 7);
  EXPECT_TRUE(OptionControlsOf(again).dummy_prefix_edit->isVisibleTo(&again));
  EXPECT_EQ(OptionControlsOf(again).dummy_prefix_edit->text(), Q("控え_"));
  EXPECT_EQ(OptionControlsOf(again).dummy_size_unit_list->currentText(), "MB");
  EXPECT_EQ(OptionControlsOf(again).crc_width_list->currentText(), "16bit");
  EXPECT_EQ(OptionControlsOf(again).dummy_extension_edit->text(), ".txt");
  EXPECT_EQ(again.size(), QSize(700, 500));

  RememberedSettings().setValue("options/unit", "GB");
  RememberedSettings().setValue("function", "no-such-function");
  zk::MainWindow odd;
  EXPECT_EQ(OptionControlsOf(odd).dummy_size_unit_list->currentText(), "Byte");
  EXPECT_EQ(odd.function_list->currentIndex(), 0);

  RememberedSettings().clear();
  zk::MainWindow first;
  EXPECT_EQ(first.function_list->currentIndex(), 0);
  EXPECT_EQ(OptionControlsOf(first).dummy_prefix_edit->text(), "");
  EXPECT_EQ(OptionControlsOf(first).crc_width_list->currentText(), "32bit");
}

// Settings stored before the list had hashes: the list's 16 bits, kept
// with the CRC width, carry over to its algorithm until one is stored.
TEST_F(MainWindowTest, TheListKeepsItsSixteenBitsFromOlderSettings) {
  RememberedSettings().clear();
  RememberedSettings().setValue("options/crc", "16");
  {
    zk::MainWindow started;
    EXPECT_EQ(OptionControlsOf(started).algorithm_list->currentText(), "CRC16");
  }
  RememberedSettings().setValue("options/algorithm", "md5");
  zk::MainWindow chosen;
  EXPECT_EQ(OptionControlsOf(chosen).algorithm_list->currentText(), "MD5");
  EXPECT_EQ(OptionControlsOf(chosen).crc_width_list->currentText(), "16bit");
}

// The options are stored by the texts that their flags take, so that the
// settings of every build load in every other: a stored text is taken when
// the option takes it, else passed over, the control keeping its default.
TEST_F(MainWindowTest, StoredOptionsAreTheirFlagsTexts) {
  struct Case {
    const char* key;
    const char* stored;
    const char* shown;  // the control's text once the window has started
  };
  const Case cases[] = {
      {"options/crc", "16", "16bit"},
      {"options/crc", "16bit", "32bit"},  // the item's shown text is no value
      {"options/algorithm", "sha256", "SHA-256"},
      {"options/algorithm", "SHA-256", "CRC32"},
      {"options/crc", "", "32bit"},
      {"options/tag-form", "bare", "[XXXXXXXX]"},
      {"options/tag-form", "Bare", "[CRC32_XXXXXXXX]"},
      {"options/cut-kib", "16384", "16384"},
      {"options/cut-kib", "0256", "256"},
      {"options/cut-kib", "3", "256"},
      {"options/unit", "KB", "KB"},
      {"options/unit", "kb", "Byte"},
      {"options/prefix", "控え_", "控え_"},
      {"options/ext", "", ""},
  };
  for (const Case& c : cases) {
    RememberedSettings().clear();
    RememberedSettings().setValue(c.key, Q(c.stored));
    zk::MainWindow started;
    const QWidget* control = started.findChild<QWidget*>(
        QStringLiteral("option-") + QString::fromLatin1(c.key).section('/', 1));
    ASSERT_NE(control, nullptr) << c.key;
    const auto* list = qobject_cast<const QComboBox*>(control);
    const QString shown =
        list != nullptr ? list->currentText() : qobject_cast<const QLineEdit*>(control)->text();
    EXPECT_EQ(shown, Q(c.shown)) << c.key << " " << c.stored;
  }

  RememberedSettings().clear();
  zk::MainWindow window;
  OptionControlsOf(window).tag_form_list->setCurrentIndex(1);
  OptionControlsOf(window).cut_size_list->setCurrentIndex(0);
  OptionControlsOf(window).dummy_size_unit_list->setCurrentIndex(2);
  OptionControlsOf(window).dummy_extension_edit->setText(Q(".dat"));
  // The bare form holds the width at 32 bits.
  const std::pair<const char*, const char*> stored[] = {
      {"options/crc", "32"},  {"options/tag-form", "bare"}, {"options/cut-kib", "1"},
      {"options/unit", "MB"}, {"options/ext", ".dat"},      {"options/prefix", ""},
  };
  for (const auto& [key, text] : stored)
    EXPECT_EQ(RememberedSettings().value(key).toString(), Q(text)) << key;
}

// A CRC list is saved in the folder of its files; any other log where the
// user last saved one, remembered between starts.
TEST_F(MainWindowTest, TheSaveDialogOpensWhereTheLogBelongs) {
  fs::create_directories(dir / "files");
  fs::create_directories(dir / "logs");
  QString directory;
  on_file_dialog = [&](QFileDialog& dialog) { directory = dialog.directory().absolutePath(); };
  window->function_list->setCurrentIndex(1);
  Run({dir.Write("files/a.bin", "a")});
  window->save_log_action->trigger();  // cancelled
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "files").string());

  // A refusal: the log holds no CRC list of the latest run any more.
  window->function_list->setCurrentIndex(0);
  Run({dir / "files/a.bin", dir.Write("files/b.bin", "b")});
  file_answers = {QString::fromStdString(dir / "logs/log.txt")};
  boxes.clear();
  window->save_log_action->trigger();
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "files").string());
  EXPECT_TRUE(boxes.empty());  // no question: the log is no CRC list now
  zk::MainWindow again;
  again.save_log_action->trigger();
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "logs").string());
  // The CRC list still goes beside its files.
  again.function_list->setCurrentIndex(1);
  RunOn(again, {dir / "files/a.bin"});
  again.save_log_action->trigger();
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir / "files").string());
}

// Files opened from the command line that are all info or repair files
// run the block repair, whatever function was remembered; others run the
// function selected.
TEST_F(MainWindowTest, OpenedInfoOrRepairFilesRunTheBlockRepair) {
  const std::string info = dir.Write("x.zkc", "not an info file");
  const std::string repair = dir.Write("y.zkr", "not a repair file");
  const std::string other = dir.Write("z.bin", "z");
  struct Case {
    std::vector<std::string> paths;
    int function;
  };
  const Case cases[] = {
      {{info}, 0},
      {{info, repair}, 0},
      {{info, other}, 1},
      {{other}, 1},
  };
  for (const Case& c : cases) {
    window->function_list->setCurrentIndex(1);
    QSignalSpy ended(window.get(), &zk::MainWindow::RunEnded);
    window->OpenFiles(c.paths);
    EXPECT_EQ(window->function_list->currentIndex(), c.function) << c.paths.size();
    ASSERT_TRUE(ended.wait(120000));
  }
}

// --- drag feedback ---

QMimeData* FilesData(const std::vector<std::string>& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data->setUrls(urls);
  return data;
}

// While files are dragged over the window it shows that it will take them
// and what they will run; the cue goes when the drag leaves.
TEST_F(MainWindowTest, DraggedFilesShowWhatADropWillRun) {
  const std::unique_ptr<QMimeData> data(FilesData({dir.Write("a.bin", "a")}));
  window->function_list->setCurrentIndex(1);
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(window->drop_overlay->isVisibleTo(window.get()));
  EXPECT_TRUE(window->drop_overlay->Taken());
  EXPECT_EQ(window->drop_overlay->Text(), Q("ドロップすると「CRCの算出」を実行します"));
  EXPECT_EQ(window->drop_overlay->geometry(), window->log_view->geometry());
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(window.get(), &leave);
  EXPECT_FALSE(window->drop_overlay->isVisibleTo(window.get()));
}

// Files dragged over the window while a function runs are refused, and the
// window says why: over the log while they are dragged, in the status line
// once they are dropped, until the function has returned.
TEST_F(MainWindowTest, ADropWhileAFunctionRunsIsRefusedWithTheReason) {
  const std::string file = dir.Write("data.bin", std::string(1000, 'd'));
  const std::unique_ptr<QMimeData> data(FilesData({dir.Write("other.bin", "o")}));
  bool move_accepted = true;
  bool drop_accepted = true;
  QString cue, status;
  on_box = [&] {
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDragMoveEvent move(QPoint(110, 110), Qt::CopyAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    move_accepted = move.isAccepted();
    cue = window->drop_overlay->Text();
    QDropEvent drop(QPointF(110, 110), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    drop_accepted = drop.isAccepted();
    status = window->StatusText();
  };

  Run({file});

  EXPECT_FALSE(move_accepted);
  EXPECT_EQ(cue, Q("実行中です。終わってからドロップしてください"));
  EXPECT_FALSE(drop_accepted);
  EXPECT_EQ(status,
            Q("実行中のため、ドロップを受け付けませんでした。終わってからドロップしてください"));
  // The refused drop ran nothing; the function that ran is the first drop's.
  EXPECT_FALSE(zk::FileExists(dir / "[ZKZK] other.bin (1).zkc"));
  EXPECT_TRUE(zk::FileExists(dir / "[ZKZK] data.bin (1,000).zkc"));
  EXPECT_EQ(window->StatusText(), "");
  EXPECT_FALSE(window->drop_overlay->isVisibleTo(window.get()));
  EXPECT_TRUE(window->TakesDrops());
}

// --- Qt's file dialogs ---

// The file dialogs open over the middle of the window, with the file
// list's size, type and date in the window's language (Japanese here, the
// C locale's design language) and wide enough to be read whole.
TEST_F(MainWindowTest, FileDialogsOpenOverTheWindowWithReadableColumns) {
  fs::create_directories(dir / "folder");
  dir.Write("file.txt", std::string(839, 't'));
  // In the middle of the screen, where the dialog fits whole over it.
  window->move(window->screen()->availableGeometry().center() -
               QPoint(window->width() / 2, window->height() / 2));
  window->show();
  QCoreApplication::processEvents();
  QPoint dialog_centre;
  QStringList cells;
  std::vector<std::pair<int, int>> widths;  // column width, width of its text
  on_file_dialog = [&](QFileDialog& dialog) {
    dialog_centre = dialog.frameGeometry().center();
    auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
    ASSERT_NE(files, nullptr);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    const QFontMetrics metrics(list->font());
    for (const char* name : {"folder", "file.txt"}) {
      const QModelIndex row = files->index(QString::fromStdString(dir / name));
      for (int column = 1; column <= 3; ++column) {
        const QString cell =
            dialog.proxyModel()->mapFromSource(row.siblingAtColumn(column)).data().toString();
        cells << cell;
        widths.emplace_back(list->header()->sectionSize(column), metrics.horizontalAdvance(cell));
      }
    }
  };
  window->ChooseFile({"", "*", "", dir.path() + "/"});

  EXPECT_LE((dialog_centre - window->frameGeometry().center()).manhattanLength(), 2);
  ASSERT_EQ(cells.size(), 6);
  EXPECT_EQ(cells[0], "");  // a folder has no size
  EXPECT_EQ(cells[1], Q("フォルダ"));
  EXPECT_EQ(cells[3], Q("839 バイト"));
  for (const QString& cell : cells) {
    EXPECT_FALSE(cell.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
        << cell.toStdString();
  }
  for (const auto& [width, needed] : widths) EXPECT_GT(width, needed);
}

// --- options that cannot go together ---

// The bare tag form is CRC-32 only: while it is chosen the width list holds
// 32 bits, takes no other and says why; the other form gives it back. The
// same holds for values remembered from before.
TEST_F(MainWindowTest, TheBareTagFormCannotBeChosenWithSixteenBits) {
  const OptionControlsOf options(*window);
  window->function_list->setCurrentIndex(zk::kTagNamesFunction);
  const QString width_tip = options.crc_width_list->toolTip();
  options.crc_width_list->setCurrentIndex(0);
  options.tag_form_list->setCurrentIndex(1);
  EXPECT_EQ(options.crc_width_list->currentText(), "32bit");
  EXPECT_FALSE(options.crc_width_list->isEnabled());
  EXPECT_NE(options.crc_width_list->toolTip(), width_tip);
  options.crc_width_list->setCurrentIndex(0);
  EXPECT_EQ(window->options.Values().Get(zk::kCrcWidthOption), zk::CrcWidth::Crc32);

  options.tag_form_list->setCurrentIndex(0);
  EXPECT_TRUE(options.crc_width_list->isEnabled());
  EXPECT_EQ(options.crc_width_list->toolTip(), width_tip);
  options.crc_width_list->setCurrentIndex(0);
  EXPECT_EQ(window->options.Values().Get(zk::kCrcWidthOption), zk::CrcWidth::Crc16);

  RememberedSettings().setValue("options/crc", "16");
  RememberedSettings().setValue("options/tag-form", "bare");
  zk::MainWindow again;
  EXPECT_EQ(OptionControlsOf(again).crc_width_list->currentText(), "32bit");
  EXPECT_FALSE(OptionControlsOf(again).crc_width_list->isEnabled());
}

// --- the menu: files without a drag ---

// Open files and Open folder run the selected function on what the dialog
// gives, as a drop of it would: several files, or a folder walked whole;
// Ctrl+O opens the files' dialog; a cancelled dialog runs nothing.
TEST_F(MainWindowTest, TheMenusOpenCommandsRunTheSelectedFunction) {
  fs::create_directories(dir / "set/sub");
  const std::string a = dir.Write("set/a.txt", "123456789");
  const std::string b = dir.Write("set/sub/b.txt", "abc");
  window->function_list->setCurrentIndex(zk::kListCrcFunction);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  std::vector<QFileDialog::FileMode> modes;
  zk::ModalSeam::SetPathsAnswerer([&](QFileDialog& dialog) -> std::optional<QStringList> {
    modes.push_back(dialog.fileMode());
    if (modes.size() == 1) return std::nullopt;
    if (dialog.fileMode() == QFileDialog::Directory) return QStringList{Q((dir / "set").c_str())};
    return QStringList{Q(a.c_str()), Q(b.c_str())};
  });
  struct Reset {
    ~Reset() { zk::ModalSeam::SetPathsAnswerer({}); }
  } reset;

  QSignalSpy ended(window.get(), &zk::MainWindow::RunEnded);
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(ended.count(), 0);
  EXPECT_EQ(window->LogLines(), std::vector<std::string>{kStartLine});

  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(ended.wait(120000));
  const std::vector<std::string> files = window->LogLines();
  EXPECT_NE(std::find_if(files.begin(), files.end(),
                         [](const std::string& line) { return line.starts_with("a.txt "); }),
            files.end());
  EXPECT_NE(std::find_if(files.begin(), files.end(),
                         [](const std::string& line) { return line.starts_with("sub/b.txt "); }),
            files.end());

  window->menus.open_folder->trigger();
  ASSERT_TRUE(ended.wait(120000));
  const std::vector<std::string> walked = window->LogLines();
  EXPECT_NE(std::find_if(walked.begin(), walked.end(),
                         [](const std::string& line) { return line.starts_with("sub/b.txt "); }),
            walked.end());
  EXPECT_EQ(modes,
            (std::vector<QFileDialog::FileMode>{
                QFileDialog::ExistingFiles, QFileDialog::ExistingFiles, QFileDialog::Directory}));
}

// Verify again runs the verification on the list saved last, the function
// list turned to it, and then on the lists verified last; the recent lists
// name them, newest first, and come back at the next start.
TEST_F(MainWindowTest, VerifyAgainVerifiesTheLatestList) {
  fs::create_directories(dir / "set");
  dir.Write("set/a.txt", "123456789");
  dir.Write("set/b.txt", "abc");
  EXPECT_FALSE(window->menus.verify_again->isEnabled());
  window->function_list->setCurrentIndex(zk::kListCrcFunction);
  Run({dir / "set"});
  const QString list = Q((dir / "set/set.crc").c_str());
  file_answers = {list};
  window->SaveLog();
  ASSERT_TRUE(fs::exists(dir / "set/set.crc"));
  EXPECT_TRUE(window->menus.verify_again->isEnabled());

  dir.Write("set/b.txt", "abd");
  window->function_list->setCurrentIndex(zk::kBlockRepairFunction);
  QSignalSpy ended(window.get(), &zk::MainWindow::RunEnded);
  window->menus.verify_again->trigger();
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_EQ(window->function_list->currentIndex(), zk::kVerifyCrcListFunction);
  const std::vector<std::string> lines = window->LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "◎ a.txt"), lines.end());
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with("× b.txt"); }),
            lines.end());

  // A list dropped on the verification is the latest one then.
  const std::string other = dir.Write("other.crc", "");
  Run({other});
  zk::MainWindow again;
  QStringList recent;
  for (QAction* action : again.menus.recent_menu->actions()) recent << action->text();
  EXPECT_EQ(recent, QStringList({"&1 " + Q(other.c_str()), "&2 " + list}));
  EXPECT_TRUE(again.menus.verify_again->isEnabled());
}

// Every command of the menu has its key or its letter; while a function
// runs, the commands that would start another are off.
TEST_F(MainWindowTest, TheMenuIsReachableByKeyboardAndRestsWhileARunGoes) {
  EXPECT_EQ(window->menus.open_files->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(window->menus.open_folder->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  EXPECT_EQ(window->menus.verify_again->shortcut(), QKeySequence(Qt::Key_F5));
  for (QAction* menu : window->menus.bar->actions()) EXPECT_TRUE(menu->text().contains('&'));
  for (QAction* action : window->menus.file_menu->actions()) {
    EXPECT_TRUE(action->isSeparator() || action->text().contains('&'))
        << action->text().toStdString();
  }
  EXPECT_EQ(window->menus.log_menu->actions(), window->log_menu->actions());

  HeldWindow held;
  const std::string file = dir.Write("data.bin", std::string(3 * 65536, 'd'));
  QSignalSpy ended(&held, &zk::MainWindow::RunEnded);
  held.RunDrop({file});
  held.WaitUntilHeld();
  EXPECT_FALSE(held.menus.open_files->isEnabled());
  EXPECT_FALSE(held.menus.open_folder->isEnabled());
  held.Release();
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_TRUE(held.menus.open_files->isEnabled());
}

// --- long work speaks ---

// While a run goes on, the title starts with the percent done and the
// progress line says it too, with the files done of all; the title is the
// design's again once the run is over.
TEST_F(MainWindowTest, TheTitleAndTheProgressLineShowThePercent) {
  const QString title = "ZKZK Ver. " ZKZK_PROJECT_VERSION;
  HeldWindow held;
  const std::string file = dir.Write("data.bin", std::string(3 * 65536, 'd'));
  QSignalSpy ended(&held, &zk::MainWindow::RunEnded);
  held.RunDrop({file});
  held.WaitUntilHeld();
  held.ShowRunProgress();
  EXPECT_EQ(held.windowTitle(), "33% - " + title);
  // The "%" keeps a word joiner after it, which the bar does not show.
  const QString line = held.progress_bar->text().remove(QChar(0x2060));
  EXPECT_TRUE(line.startsWith("33%  ")) << line.toStdString();
  held.Release();
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_EQ(held.windowTitle(), title);
}

// A run over many files says how many it has done: the list of three files
// holds at its first move of the bar, with none of the three done.
TEST_F(MainWindowTest, TheProgressLineCountsTheFilesDone) {
  HeldWindow held;
  fs::create_directories(dir / "set");
  for (const char* name : {"a", "b", "c"})
    dir.Write(std::string("set/") + name, std::string(70000, 'x'));
  held.function_list->setCurrentIndex(zk::kListCrcFunction);
  QSignalSpy ended(&held, &zk::MainWindow::RunEnded);
  held.RunDrop({dir / "set"});
  held.WaitUntilHeld();
  held.ShowRunProgress();
  EXPECT_TRUE(held.progress_bar->text().contains(Q("3個中0個")))
      << held.progress_bar->text().toStdString();
  held.Release();
  ASSERT_TRUE(ended.wait(120000));
  EXPECT_FALSE(held.FilesDone());
}

// The end of a run of ten seconds and more, in a window that is not the
// active one, is told on the desktop with what the end box says; a shorter
// run, or one the user watches, tells nothing.
TEST_F(MainWindowTest, ALongRunInTheBackgroundEndsWithANotice) {
  struct Case {
    std::chrono::seconds lasts;
    bool active;
    bool told;
  };
  const Case cases[] = {
      {std::chrono::seconds(11), false, true},
      {std::chrono::seconds(9), false, false},
      {std::chrono::seconds(11), true, false},
  };
  const std::string file = dir.Write("a.txt", "123456789");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lasts.count());
    SCOPED_TRACE(c.active);
    std::vector<std::pair<QString, QString>> notices;
    zk::DesktopNotice::SetSender(
        [&](const QString& summary, const QString& body) { notices.emplace_back(summary, body); });
    // The run starts at the first look at the clock and ends at the next.
    int looks = 0;
    const auto start = std::chrono::steady_clock::now();
    zk::DesktopNotice::SetClock([&] { return looks++ == 0 ? start : start + c.lasts; });
    auto fresh = std::make_unique<zk::MainWindow>();
    if (c.active) {
      fresh->show();
      fresh->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(fresh.get()));
    }
    fresh->function_list->setCurrentIndex(zk::kListCrcFunction);
    RunOn(*fresh, {file});
    zk::DesktopNotice::SetSender({});
    zk::DesktopNotice::SetClock({});
    if (!c.told) {
      EXPECT_TRUE(notices.empty());
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "ZKZK Ver. " ZKZK_PROJECT_VERSION);
    EXPECT_EQ(notices[0].second, Q("完了しました"));
  }
}

// --- rough edges ---

// Every control says what it does when the pointer rests on it, in other
// words than its label, and has a name for a screen reader.
TEST_F(MainWindowTest, EveryControlHasATooltipBeyondItsLabel) {
  std::vector<QWidget*> controls = {window->function_list, window->abort_button, window->log_view,
                                    window->progress_bar};
  for (const zk::OptionDeclaration* option : window->options.Options())
    controls.push_back(window->options.ControlOf(*option));
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_FALSE(control->toolTip().isEmpty());
    EXPECT_FALSE(control->accessibleName().isEmpty());
    EXPECT_NE(control->toolTip(), control->accessibleName());
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_NE(control->toolTip(), button->text());
    }
  }
  EXPECT_FALSE(window->menus.bar->accessibleName().isEmpty());
}

// A path in a box wraps after a separator, between its folders, not inside
// a name that fits a line, wherever the line runs out.
TEST_F(MainWindowTest, APathInABoxWrapsAtItsSeparators) {
  const QString path =
      Q("/home/someone/photo_library/summer_holiday_2024/family_trip_day_three/"
        "IMG_20240812_0042.jpg");
  const QString text = zk::BreakableAtSeparators(Q("「") + path + Q("」を削除します"));
  EXPECT_EQ(Unbroken(text), Q("「") + path + Q("」を削除します"));
  // Each folder's name fits a line of these widths.
  for (int width : {180, 240, 320}) {
    SCOPED_TRACE(width);
    QTextLayout layout(text, window->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<int> ends;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ends.push_back(line.textStart() + line.textLength());
    }
    layout.endLayout();
    ASSERT_GT(ends.size(), 1u);
    // Every line that ends inside the path ends after a separator.
    const int path_start = static_cast<int>(text.indexOf('/'));
    const int path_end = static_cast<int>(text.indexOf(Q("」")));
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
      if (ends[i] <= path_start || ends[i] >= path_end) continue;
      const QString before = Unbroken(text.left(ends[i]));
      EXPECT_TRUE(before.endsWith('/')) << before.toStdString();
    }
  }
}

// What a box's Ctrl+C copies is the path as it is, without the marks that
// let it wrap: pasted into a terminal it still names the file.
TEST_F(MainWindowTest, ABoxCopiesItsPathUnbroken) {
  const std::string text = "「/home/someone/photos/IMG_0042.jpg」を削除します";  // format text
  zk::ModalSeam::SetBoxAnswerer([](QMessageBox& box) {
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(&box, &copy);
    return QMessageBox::Ok;
  });
  zk::RunMessageBox(window.get(), text, zk::MsgKind::Information, zk::MsgButtons::Ok);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QString::fromStdString(text)))
      << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QChar(0x200B)));
}

}  // namespace
