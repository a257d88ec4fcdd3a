/*
 * Tests the main window class TForm1 as a user meets it: its layout, its options, file drops,
 * dialogs, progress and the log. One QApplication is set up for the whole run before the first
 * test, since no widget can exist without it. Tests on the Unit1Test fixture each get a fresh
 * window and an empty temporary folder, and replace modal boxes and file dialogs with callbacks,
 * so nothing blocks waiting for a person. A test queues its answers first, then acts on the window
 * through events, menu actions or direct calls, and last checks the recorded boxes, the log lines,
 * the control states and the files on disk.
 */
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/modal_seam.h"
#include "app/start_up.h"
#include "core/error.h"
#include "core/file.h"
#include "shell/dispatch.h"
#include "support/temp_dir.h"

// Readable failures for texts.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;
using zk::test::TempDir;

// The application object, created once and set up as at start-up.
class QtEnvironment : public testing::Environment {
 public:
  // The platform must be chosen before QApplication is constructed, as the constructor loads the
  // platform plugin. A value already in the environment wins, so the tests can also be run on a
  // real display.
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    zk::SetUpApplication(*app_);
  }
  // Destroys the application at the end of the run, while the argument members it refers to still
  // exist, rather than during static destruction.
  void TearDown() override { app_.reset(); }

 private:
  // QApplication takes argc by reference and may go on using argv, so both have to live as long as
  // the application does. That is why they are members and not locals of SetUp; app_ is declared
  // after them and so would also be destroyed first.
  int argc_ = 1;
  // A writable array, because argv needs a char* and a string literal is const.
  char name_[16] = "unit1_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
// Runs during static initialization, before main, so the environment is registered by the time the
// tests start. GoogleTest takes ownership of the object, which is why it is never deleted here.
testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

// Turns the UTF-8 literals of the expected texts into QString, to compare them with what the
// widgets return.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const char kStartLine[] = "機能を選択し、ファイルをウィンドウにドロップしてください";
const char kSeveralFiles[] = "この処理は複数のファイルに対して行えません";

// The save dialog shows the filter's descriptions as written; the selected
// one tells the filter index (1-based).
QString SaveFilterDescription(int index) {
  // The order matters: filter index 1 is the CRC list, 2 plain text and 3 all files, so index 2
  // reads descriptions[1]. There is no range check; callers pass 1 to 3.
  const char* const descriptions[] = {"CRCファイル(*.crc)", "テキストファイル(*.txt)",
                                      "全てのファイル(*.*)"};
  return QString::fromUtf8(descriptions[index - 1]);
}

// A fresh window per test, with every modal question answered by the test:
// boxes are recorded and answered from box_answers (else OK, or No for a
// question), file dialogs from file_answers (else cancelled).
class Unit1Test : public testing::Test {
 protected:
  // A copy of what the box showed, so that a test can check it after the call that raised the box
  // has returned and without touching the QMessageBox itself.
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;  // texts, sorted
  };

  // The callbacks are installed before the window is built, so even a question asked during
  // construction would be answered. They capture this, so they must not outlive the fixture.
  Unit1Test() {
    zk::ModalSeam::SetBoxAnswerer([this](QMessageBox& box) {
      Box seen{box.windowTitle(), box.text(), box.icon(), {}};
      // Sorting makes the list independent of the button order, which varies with platform and
      // style. Expected lists with more than one button have to be sorted the same way.
      for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
      seen.buttons.sort();
      boxes.push_back(seen);
      // The hook runs after the box is recorded and before an answer is taken, so it can already
      // see the new entry in boxes and may still queue an answer for it.
      if (on_box) on_box();
      if (!box_answers.empty()) {
        const QMessageBox::StandardButton answer = box_answers.front();
        box_answers.pop_front();
        return answer;
      }
      // With no answer queued, a box with an OK button gets OK and a question gets No, so an
      // unplanned question never confirms anything.
      return box.button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    });
    // Two ways lead to a cancel: an empty queue, and a queued nullopt. The second lets a test
    // place a cancel at a chosen point in a sequence of answers.
    zk::ModalSeam::SetFileAnswerer([this](QFileDialog& dialog) -> std::optional<QString> {
      dialogs.push_back(&dialog);
      if (on_file_dialog) on_file_dialog(dialog);
      if (file_answers.empty()) return std::nullopt;
      const std::optional<QString> answer = file_answers.front();
      file_answers.pop_front();
      return answer;
    });
    form = std::make_unique<TForm1>();
  }

  // The window goes first, while the callbacks are still in place for anything its destruction
  // might ask. They are then cleared because they hold a pointer to this fixture.
  ~Unit1Test() override {
    form.reset();
    zk::ModalSeam::SetBoxAnswerer({});
    zk::ModalSeam::SetFileAnswerer({});
  }

  // Copies only the first FileCount entries. Whatever FileList holds beyond that count is not part
  // of the drop.
  std::vector<std::string> Collected() const {
    return {form->State.drop.FileList.begin(),
            form->State.drop.FileList.begin() + form->State.drop.FileCount};
  }

  // Declared first and so destroyed last: the folder outlives the window that may be working on
  // files in it.
  TempDir dir;
  std::unique_ptr<TForm1> form;
  std::vector<Box> boxes;
  std::deque<QMessageBox::StandardButton> box_answers;
  std::function<void()> on_box;  // runs while the box is up
  // Pointers to the dialogs that were opened, not owned here. They serve to tell which dialog was
  // used and how often.
  std::vector<QFileDialog*> dialogs;
  std::deque<std::optional<QString>> file_answers;
  std::function<void(QFileDialog&)> on_file_dialog;
};

// --- design state ---

TEST_F(Unit1Test, ControlsHaveTheirDesignPlaceKindAndVisibility) {
  struct Case {
    const char* name;
    QWidget* control;
    const char* kind;
    QRect rect;
    bool visible;
  };
  // The rectangles fit together: Memo1 starts at 32 and is 230 high, so ProgressBar1 starts at
  // 262, and with its 13 pixels ends at the window height of 275. The places of sizelist, cutsize
  // and CRCset overlap on purpose of the layout, which works because no function shows two of them
  // at once (see kFselCases).
  const Case cases[] = {
      {"fsel", form->fsel, "QComboBox", {3, 6, 158, 20}, true},
      {"hededit", form->hededit, "QLineEdit", {164, 4, 57, 20}, false},
      {"sizelist", form->sizelist, "QComboBox", {236, 4, 61, 20}, false},
      {"cutsize", form->cutsize, "QComboBox", {237, 6, 77, 20}, false},
      {"CRCset", form->CRCset, "QComboBox", {285, 6, 53, 20}, false},
      {"extedit", form->extedit, "QLineEdit", {304, 4, 37, 20}, false},
      {"Label1", form->Label1, "QLabel", {319, 4, 25, 25}, false},
      {"Button1", form->Button1, "QPushButton", {347, 8, 49, 17}, true},
      {"Memo1", form->Memo1, "QPlainTextEdit", {0, 32, 404, 230}, true},
      {"ProgressBar1", form->ProgressBar1, "QProgressBar", {0, 262, 404, 13}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Looks the control up by object name and compares pointers, so a member pointing at the wrong
    // widget, or a widget with the wrong name, is caught.
    EXPECT_EQ(form->findChild<QWidget*>(QLatin1String(c.name)), c.control);
    // Compares the name of the exact class; a subclass that declares its own Q_OBJECT would not
    // match.
    EXPECT_STREQ(c.control->metaObject()->className(), c.kind);
    EXPECT_EQ(c.control->geometry(), c.rect);
    // The window is not shown in this test, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the control would appear once the window does.
    EXPECT_EQ(c.control->isVisibleTo(form.get()), c.visible);
  }
  EXPECT_EQ(form->findChild<QFileDialog*>("SaveDialog1"), form->SaveDialog1);
  EXPECT_EQ(form->findChild<QFileDialog*>("OpenDialog1"), form->OpenDialog1);
  EXPECT_EQ(form->findChild<QMenu*>("PopupMenu1"), form->PopupMenu1);
  EXPECT_EQ(form->objectName(), "Form1");
  EXPECT_EQ(form->windowTitle(), "ZKZK Ver. 1.2.0");
  EXPECT_EQ(form->size(), QSize(404, 275));
}

TEST_F(Unit1Test, ControlsHoldTheirDesignItemsAndDefaults) {
  const QStringList fsel_items = {
      Q("ZKZK"),
      Q("CRCの算出"),
      Q("CRCの比較"),
      Q("CRCをファイル名に付加"),
      Q("ファイル名のCRCを比較"),
      Q("ファイル名からCRCを削除"),
      Q("ファイルの末尾カット"),
      Q("ダミー\uff8c\uff67\uff72\uff99作成"),  // half-width katakana
  };
  // Reads the item texts in list order, so the comparisons below also fix the index of each item,
  // which other tests use to select a function or an option.
  auto items = [](QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  EXPECT_EQ(items(form->fsel), fsel_items);
  EXPECT_EQ(form->fsel->currentIndex(), 0);
  // The items are the powers of two from index 0 (1) to index 14 (16384), so the default 256
  // stands at index 8.
  EXPECT_EQ(items(form->cutsize).join(' '),
            "1 2 4 8 16 32 64 128 256 512 1024 2048 4096 8192 16384");
  EXPECT_EQ(form->cutsize->currentText(), "256");
  EXPECT_EQ(items(form->CRCset), QStringList({"16bit", "32bit"}));
  EXPECT_EQ(form->CRCset->currentIndex(), 1);
  EXPECT_EQ(items(form->sizelist), QStringList({"Byte", "KB", "MB"}));
  EXPECT_EQ(form->sizelist->currentIndex(), 0);
  for (QComboBox* box : {form->fsel, form->cutsize, form->CRCset, form->sizelist})
    EXPECT_FALSE(box->isEditable());
  EXPECT_EQ(form->extedit->text(), ".txt");
  EXPECT_EQ(form->hededit->text(), "");
  EXPECT_EQ(form->Label1->text(), "KB");
  // alignment() is a set of flags that also holds the horizontal part, so only the vertical bit is
  // tested.
  EXPECT_TRUE(form->Label1->alignment() & Qt::AlignVCenter);
  EXPECT_EQ(form->Button1->text(), Q("中止"));
  EXPECT_TRUE(form->Button1->isEnabled());

  EXPECT_EQ(form->hededit->toolTip(), Q("ダミーファイルの先頭につける文字列"));
  EXPECT_EQ(form->sizelist->toolTip(), Q("ファイル名に含めるファイルサイズの単位"));
  EXPECT_EQ(form->extedit->toolTip(), Q("拡張子"));
  for (QWidget* w : {static_cast<QWidget*>(form->fsel), static_cast<QWidget*>(form->cutsize),
                     static_cast<QWidget*>(form->CRCset), static_cast<QWidget*>(form->Button1),
                     static_cast<QWidget*>(form->Memo1)})
    EXPECT_EQ(w->toolTip(), "") << w->objectName().toStdString();

  EXPECT_TRUE(form->Memo1->isReadOnly());
  EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->LogLines(), std::vector<std::string>{kStartLine});

  EXPECT_EQ(form->ProgressBar1->minimum(), 0);
  EXPECT_EQ(form->ProgressBar1->maximum(), 100);
  EXPECT_EQ(form->ProgressBar1->value(), 0);
  EXPECT_EQ(form->ProgressMax(), 100);
  EXPECT_EQ(form->ProgressPosition(), 0);

  // Compares the whole list of action pointers, which fixes the order and leaves no room for extra
  // entries such as separators.
  EXPECT_EQ(form->PopupMenu1->actions(),
            QList<QAction*>({form->S1, form->Copy1, form->A1, form->L1}));
  EXPECT_EQ(form->S1->text(), Q("ファイルに保存(&S)"));
  EXPECT_EQ(form->Copy1->text(), Q("コピー(&C)"));
  EXPECT_EQ(form->A1->text(), Q("全て選択(&A)"));
  EXPECT_EQ(form->L1->text(), Q("クリア(&L)"));
  EXPECT_EQ(form->Memo1->contextMenuPolicy(), Qt::CustomContextMenu);

  const QStringList filters = form->SaveDialog1->nameFilters();
  ASSERT_EQ(filters.size(), 3);
  // Only the start is compared, as each stored filter may carry its masks after the description.
  // The selected filter below is compared as a whole.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(filters[i - 1].startsWith(SaveFilterDescription(i)));
  EXPECT_EQ(form->SaveDialog1->selectedNameFilter(), SaveFilterDescription(2));
  EXPECT_EQ(form->SaveDialog1->defaultSuffix(), "txt");
  EXPECT_EQ(form->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(form->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(form->OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);

  // Drops on any control reach the window's intake, not an edit's text.
  EXPECT_TRUE(form->acceptDrops());
  // Qt offers a drag to the nearest widget upwards that accepts drops, so the children have to
  // refuse for the window to get it. The log needs both checks because a scroll area's viewport is
  // a widget of its own with its own flag.
  EXPECT_FALSE(form->Memo1->acceptDrops());
  EXPECT_FALSE(form->Memo1->viewport()->acceptDrops());
  EXPECT_FALSE(form->extedit->acceptDrops());
  EXPECT_FALSE(form->hededit->acceptDrops());
}

TEST_F(Unit1Test, FormCreateMakesTheWindowADropTarget) {
  TForm1 fresh;
  EXPECT_TRUE(fresh.acceptDrops());
}

// The log's columns line up only in a font where a double-byte character
// takes exactly two cells.
TEST_F(Unit1Test, LogAndNumberListsUseAFixedPitchJapaneseFont) {
  // Covers the controls that need the fixed-pitch font; the window's own font is checked
  // separately below, against the proportional family.
  for (QWidget* w : {static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->cutsize),
                     static_cast<QWidget*>(form->CRCset)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    // QFontInfo reports the font actually found, where QFont would only repeat the one requested.
    // A missing font therefore shows up here as a different family.
    const QFontInfo info(w->font());
    EXPECT_TRUE(info.family() == "IPAGothic" || info.family() == "Noto Sans Mono CJK JP")
        << info.family().toStdString();
    EXPECT_EQ(info.pixelSize(), 12);
    const QFontMetrics metrics(w->font());
    // The first check makes a kanji two cells wide, the second makes a narrow and a wide Latin
    // letter equal. Together they let columns be aligned by counting cells.
    EXPECT_EQ(metrics.horizontalAdvance(Q("漢")), 2 * metrics.horizontalAdvance('a'));
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
  }
  const QFontInfo window(form->font());
  EXPECT_TRUE(window.family() == "IPAPGothic" || window.family() == "Noto Sans CJK JP")
      << window.family().toStdString();
  EXPECT_EQ(window.pixelSize(), 12);
}

TEST_F(Unit1Test, ControlsFollowTheEdgesTheyAreAnchoredTo) {
  form->show();
  // Grows the window by 100 in both directions. Controls tied to the right edge move by 100
  // (hededit from x 164 to 264), fsel stays at 3, the log grows in both directions (404x230 to
  // 504x330), and the progress bar gets wider and moves down from 262 to 362.
  form->resize(504, 375);
  // Lets pending resize and layout events run before the geometry is read.
  QCoreApplication::processEvents();
  ASSERT_EQ(form->size(), QSize(504, 375));
  EXPECT_EQ(form->fsel->geometry(), QRect(3, 6, 158, 20));
  EXPECT_EQ(form->hededit->geometry(), QRect(264, 4, 57, 20));
  EXPECT_EQ(form->cutsize->geometry(), QRect(337, 6, 77, 20));
  EXPECT_EQ(form->Label1->geometry(), QRect(419, 4, 25, 25));
  EXPECT_EQ(form->Button1->geometry(), QRect(447, 8, 49, 17));
  EXPECT_EQ(form->Memo1->geometry(), QRect(0, 32, 504, 330));
  EXPECT_EQ(form->ProgressBar1->geometry(), QRect(0, 362, 504, 13));
}

TEST_F(Unit1Test, WindowShrinksNoSmallerThanItsDesign) {
  form->show();
  // Asks for less than the design size in both directions; the window is expected to stop at
  // 404x275.
  form->resize(250, 120);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), QSize(404, 275));
  // The top row keeps its design places and the log its whole height.
  EXPECT_EQ(form->Button1->geometry(), QRect(347, 8, 49, 17));
  EXPECT_EQ(form->Memo1->geometry(), QRect(0, 32, 404, 230));
}

// "16bit" and "32bit" must show whole in the design's 53 pixels: the text
// field of the box, less the margin its label keeps on each side, is as
// wide as the text, and the arrow stays inside the box.
TEST_F(Unit1Test, CrcWidthBoxShowsItsItemsWhole) {
  // Function 1 is one of the two that show CRCset, so the box is measured while it is in use.
  form->fsel->setCurrentIndex(1);
  form->show();
  QComboBox* box = form->CRCset;
  EXPECT_EQ(box->geometry(), QRect(285, 6, 53, 20));
  // The option is filled in by hand because QComboBox::initStyleOption is protected. It has to
  // describe the box as it is drawn, not editable and with a frame, or the style would return
  // rectangles for another layout.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = false;
  option.frame = true;
  option.subControls = QStyle::SC_All;
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  const QRect arrow =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
  const QFontMetrics metrics(box->font());
  for (int i = 0; i < box->count(); ++i)
    EXPECT_GE(field.width() - 2, metrics.horizontalAdvance(box->itemText(i)))
        << box->itemText(i).toStdString();
  EXPECT_TRUE(box->rect().contains(arrow));
  // QRect::right() is the last column inside the rectangle, so this allows the arrow to share at
  // most that one column with the text field.
  EXPECT_GT(arrow.left(), field.right() - 1);
  EXPECT_GE(arrow.width(), 10);
}

// Focus starts on the selector; Tab walks the visible controls of the top
// row left to right, then the log, then back to the selector.
TEST_F(Unit1Test, KeyboardStartsOnTheSelectorAndTabsLeftToRight) {
  form->show();
  form->activateWindow();
  // Without an active window there is no focus widget, and the checks below would say nothing
  // about the tab order; hence the assertion that ends the test.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), form->fsel);
  struct Case {
    int index;
    std::vector<QWidget*> order;
  };
  // Each order begins with the control that has the focus at the start and ends with fsel again,
  // which proves that the walk wraps around. Hidden controls must be skipped, so the list changes
  // with the function.
  const Case cases[] = {
      {0, {form->fsel, form->Button1, form->Memo1, form->fsel}},
      {1, {form->fsel, form->CRCset, form->Button1, form->Memo1, form->fsel}},
      {6, {form->fsel, form->cutsize, form->Button1, form->Memo1, form->fsel}},
      {7,
       {form->fsel, form->hededit, form->sizelist, form->extedit, form->Button1, form->Memo1,
        form->fsel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    form->fsel->setCurrentIndex(c.index);
    // Puts every case on the same starting point, even if the walk of the case before went astray.
    form->fsel->setFocus(Qt::TabFocusReason);
    // Starts at 1 because entry 0 already has the focus; each Tab has to lead to the next entry.
    for (std::size_t i = 1; i < c.order.size(); ++i) {
      // The key goes to whatever has the focus now, so after a wrong step the walk goes on from
      // the real position, and the message names the control reached.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), c.order[i])
          << "step " << i << ": "
          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                          : "none");
    }
  }
}

TEST_F(Unit1Test, ShiftF10AndTheMenuKeyOpenTheLogsMenu) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->Memo1->setFocus();
  // Through the window, as the keyboard delivers the key.
  QTest::keyClick(form->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  // Polls for up to two seconds while running the event loop, so the menu may open a little after
  // the key press.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->PopupMenu1->isVisible(); }, 2000));
  // The menu has to be closed here, or the wait after the Menu key would be satisfied by this
  // first opening.
  form->PopupMenu1->hide();
  // The Menu key reaches the focused control as a keyboard context menu
  // event from the platform.
  const QPoint caret = form->Memo1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  // The reason is Keyboard, which sets it apart from a right click, and the position is the text
  // caret, given both in the log's own coordinates and in screen coordinates.
  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, caret, form->Memo1->mapToGlobal(caret));
  QCoreApplication::sendEvent(form->Memo1, &menu_key);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->PopupMenu1->isVisible(); }, 2000));
  form->PopupMenu1->hide();
}

// --- the function selector ---

struct FselCase {
  // One row for each function: which option controls it shows, and which suffix and filter
  // (1-based) the save dialog then has.
  int index;
  bool crc_set, cut_size, label, hed_edit, size_list, ext_edit;
  const char* suffix;
  int filter_index;
};
// Each row stands at the position of its own index; a test below relies on that when it takes
// kFselCases[6]. Only function 1 saves with the crc suffix, although function 3 shows the CRC
// width as well.
const FselCase kFselCases[] = {
    {0, false, false, false, false, false, false, "txt", 2},
    {1, true, false, false, false, false, false, "crc", 1},
    {2, false, false, false, false, false, false, "txt", 2},
    {3, true, false, false, false, false, false, "txt", 2},
    {4, false, false, false, false, false, false, "txt", 2},
    {5, false, false, false, false, false, false, "txt", 2},
    {6, false, true, true, false, false, false, "txt", 2},
    {7, false, false, false, true, true, true, "txt", 2},
};

// Checks the hidden controls as strictly as the shown ones, so an option left over from an earlier
// function is a failure. It works on a window that has not been shown, as it asks for visibility
// relative to the form.
void ExpectView(const TForm1& form, const FselCase& c) {
  EXPECT_EQ(form.CRCset->isVisibleTo(&form), c.crc_set);
  EXPECT_EQ(form.cutsize->isVisibleTo(&form), c.cut_size);
  EXPECT_EQ(form.Label1->isVisibleTo(&form), c.label);
  EXPECT_EQ(form.hededit->isVisibleTo(&form), c.hed_edit);
  EXPECT_EQ(form.sizelist->isVisibleTo(&form), c.size_list);
  EXPECT_EQ(form.extedit->isVisibleTo(&form), c.ext_edit);
  EXPECT_EQ(form.SaveDialog1->defaultSuffix(), c.suffix);
  EXPECT_EQ(form.SaveDialog1->selectedNameFilter(), SaveFilterDescription(c.filter_index));
}

TEST_F(Unit1Test, FselChangeShowsEachFunctionsOptionsWhateverCameBefore) {
  // The starting functions stand for the different views: 7 with the dummy file options, 1 with
  // the CRC width and crc suffix, 6 with the cut size, and 0 with none. Each is followed by all
  // eight functions, 32 changes in total.
  for (int before : {7, 1, 6, 0}) {
    for (const FselCase& c : kFselCases) {
      SCOPED_TRACE(testing::Message() << before << " -> " << c.index);
      form->fsel->setCurrentIndex(before);
      // When before equals the target, the combo box does not change and sends no signal; the view
      // from the first selection simply has to hold.
      form->fsel->setCurrentIndex(c.index);
      ExpectView(*form, c);
    }
  }
}

TEST_F(Unit1Test, FselFromDummyFilesToCrcListToZkzk) {
  form->fsel->setCurrentIndex(7);
  form->fsel->setCurrentIndex(1);
  EXPECT_FALSE(form->hededit->isVisibleTo(form.get()));
  EXPECT_FALSE(form->sizelist->isVisibleTo(form.get()));
  EXPECT_FALSE(form->extedit->isVisibleTo(form.get()));
  EXPECT_TRUE(form->CRCset->isVisibleTo(form.get()));
  EXPECT_EQ(form->SaveDialog1->defaultSuffix(), "crc");
  form->fsel->setCurrentIndex(0);
  EXPECT_FALSE(form->CRCset->isVisibleTo(form.get()));
  EXPECT_EQ(form->SaveDialog1->defaultSuffix(), "txt");
}

TEST_F(Unit1Test, FselChangeOutsideTheItemsChangesNothing) {
  form->fsel->setCurrentIndex(6);
  // Index -1 clears the combo box selection and still sends the change signal, so the handler has
  // to cope with an index that belongs to no function. The view of function 6 must stay.
  form->fsel->setCurrentIndex(-1);
  ExpectView(*form, kFselCases[6]);
}

// --- drop intake ---

// The walk itself is the drop intake's (tested there); the window hands it
// every dropped path in drop order and keeps what it collects.
TEST_F(Unit1Test, DropReachesTheIntakeInDropOrder) {
  const std::string loose = dir.Write("loose.bin", "x");
  fs::create_directories(dir / "top/sub");
  const std::string inner = dir.Write("top/sub/b.txt", "b");

  // Mixes a file and a folder. The folder is replaced by the file found inside it and does not
  // appear itself, so two paths are collected: loose.bin, then top/sub/b.txt.
  form->WMDropFiles({loose, dir / "top"});

  EXPECT_EQ(Collected(), (std::vector<std::string>{loose, inner}));
  // Several files with ZKZK selected: refused, no box, the log kept.
  EXPECT_EQ(form->LogLines(), (std::vector<std::string>{kStartLine, kSeveralFiles}));
  EXPECT_TRUE(boxes.empty());
  // A refusal has to open the window to drops again just as a completed run does.
  EXPECT_TRUE(form->acceptDrops());
}

TEST_F(Unit1Test, SingleFileFunctionsRefuseSeveralFiles) {
  const std::string a = dir.Write("a.bin", "a");
  const std::string b = dir.Write("b.bin", "b");
  // The three functions that take exactly one file: ZKZK, the CRC comparison and the tail cut.
  for (int index : {0, 2, 6}) {
    SCOPED_TRACE(index);
    // Cleared in each round so that the log holds nothing but this round's refusal.
    form->ClearLog();
    form->fsel->setCurrentIndex(index);
    form->WMDropFiles({a, b});
    EXPECT_EQ(form->LogLines(), std::vector<std::string>{kSeveralFiles});
    EXPECT_EQ(Collected(), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(form->acceptDrops());
  }
  EXPECT_TRUE(boxes.empty());
  // The refusal must come before any work on the files; both are still there under their own
  // names.
  EXPECT_TRUE(zk::FileExists(a));
  EXPECT_TRUE(zk::FileExists(b));
}

TEST_F(Unit1Test, RealDropTakesLocalFilesOnlyAndRunsAfterTheDropIsReleased) {
  const std::string a = dir.Write("a.bin", "a");
  const std::string b = dir.Write("b.bin", "b");
  QMimeData data;
  // The web link stands between the two local files, so leaving it out must neither stop the walk
  // nor change the order of the others.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                QUrl(QStringLiteral("https://example.com/c.bin")),
                QUrl::fromLocalFile(QString::fromStdString(b))});

  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  // The source offers both copy and move, and the window has to settle on copy: after a move, the
  // source could delete the files it handed over.
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

  QDropEvent drop(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  // The drop has been accepted but its function has not run yet. Further drops are already refused
  // in this gap, so a second one cannot replace the collected files.
  EXPECT_FALSE(form->acceptDrops());
  EXPECT_EQ(form->LogLines().size(), 1u);  // the function waits for the event loop

  // Runs the queued work: the log gets its refusal line and the window takes drops again.
  QCoreApplication::processEvents();
  EXPECT_EQ(Collected(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(form->LogLines().back(), kSeveralFiles);
  EXPECT_TRUE(form->acceptDrops());
}

TEST_F(Unit1Test, DropOfWebLinksOnlyIsIgnored) {
  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("https://example.com/c.bin"))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  // The drop is sent although the enter event was refused, so the drop handler has to turn away
  // data without local files by itself.
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  QCoreApplication::processEvents();
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(form->LogLines(), std::vector<std::string>{kStartLine});
  EXPECT_TRUE(form->acceptDrops());
}

TEST_F(Unit1Test, WhileAFunctionRunsDropsAreRefusedAndAbortFlagIsClear) {
  const std::string file = dir.Write("data.bin", std::string(1000, 'd'));
  // A click while nothing runs sets the abort flag to 1. The next run must reset it to 0, or it
  // would start out already aborted.
  QTest::mouseClick(form->Button1, Qt::LeftButton);  // idle: no effect on the next run
  ASSERT_EQ(form->AbortFlag(), 1);
  // Both variables start with the value that would fail the test, so the checks below also prove
  // that the hook ran.
  bool accepted_drops = true;
  int abort_flag = -1;
  // The completion box comes up before the function has returned, so this samples the window's
  // state from inside the run.
  on_box = [&] {
    accepted_drops = form->acceptDrops();
    abort_flag = form->AbortFlag();
  };

  form->WMDropFiles({file});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, Q("情報"));
  EXPECT_EQ(boxes[0].text, Q("完了しました"));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
  EXPECT_FALSE(accepted_drops);
  EXPECT_EQ(abort_flag, 0);
  EXPECT_TRUE(form->acceptDrops());
  // The output name carries the source's size in bytes with a thousands separator, so 1000 bytes
  // give (1,000).
  EXPECT_TRUE(zk::FileExists(dir / "[ZKZK] data.bin (1,000).zkc"));
}

TEST_F(Unit1Test, AnExceptionShowsTheErrorBoxAndDropsAreTakenAgain) {
  // A repair file that ends inside its header: reading it raises.
  const std::string repair = dir.Write("x.zkr", "zkr32");
  // Starts as false, so the true expected below can only come from the hook.
  bool accepted_drops = false;
  on_box = [&] { accepted_drops = form->acceptDrops(); };

  form->WMDropFiles({repair});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "ZKZK Ver. 1.2.0");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, Q("ファイルの末尾以降を読み込みました."));
  EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
  EXPECT_TRUE(accepted_drops);  // the guard ran before the box
  EXPECT_TRUE(form->acceptDrops());
  // The log keeps what the function wrote before it failed.
  EXPECT_EQ(form->LogLines().back(), "修復ファイル(*.zkr)を元にファイルの修復を開始");

  // The window stays usable: the next drop runs.
  const std::string a = dir.Write("a.bin", "a");
  // The same path given twice counts as two files, since duplicates are not merged; this is a
  // cheap way to get the refusal line again.
  form->WMDropFiles({a, a});
  EXPECT_EQ(form->LogLines().back(), kSeveralFiles);
}

TEST_F(Unit1Test, ProcessMessagesLetsTheAbortButtonAndSelectorAnswer) {
  // Queued calls do nothing until events are processed, so they stand in for a user who clicks
  // while a function is busy.
  QMetaObject::invokeMethod(form->Button1, &QPushButton::click, Qt::QueuedConnection);
  QMetaObject::invokeMethod(
      form->fsel, [this] { form->fsel->setCurrentIndex(1); }, Qt::QueuedConnection);
  // Cleared after the click was queued and before it is delivered, so the 1 found afterwards can
  // only come from the click handled inside ProcessMessages.
  form->SetAbortFlag(0);
  form->ProcessMessages();
  EXPECT_EQ(form->AbortFlag(), 1);
  EXPECT_TRUE(form->CRCset->isVisibleTo(form.get()));
}

TEST_F(Unit1Test, OptionControlsAreReadAsTheyStandNow) {
  EXPECT_EQ(form->SelectedCrcWidth(), zk::CrcWidth::Crc32);
  EXPECT_EQ(form->CutSizeKib(), 256u);
  EXPECT_EQ(form->DummyNamingOptions().unit, zk::SizeUnit::Byte);
  EXPECT_EQ(form->DummyNamingOptions().extension, ".txt");
  EXPECT_EQ(form->DummyNamingOptions().prefix, "");
  form->CRCset->setCurrentIndex(0);
  // Index 14 is the last item, 16384. The value follows the item's text and not its index.
  form->cutsize->setCurrentIndex(14);
  form->sizelist->setCurrentIndex(2);
  form->extedit->setText(Q(".dat"));
  form->hededit->setText(Q("見本_"));
  EXPECT_EQ(form->SelectedCrcWidth(), zk::CrcWidth::Crc16);
  EXPECT_EQ(form->CutSizeKib(), 16384u);
  EXPECT_EQ(form->DummyNamingOptions().unit, zk::SizeUnit::MB);
  EXPECT_EQ(form->DummyNamingOptions().extension, ".dat");
  // The names come back as UTF-8 std::string, so they are compared with plain literals.
  EXPECT_EQ(form->DummyNamingOptions().prefix, "見本_");
  form->sizelist->setCurrentIndex(1);
  EXPECT_EQ(form->DummyNamingOptions().unit, zk::SizeUnit::KB);
}

// --- window services ---

TEST_F(Unit1Test, LogAddsLinesAndKeepsEmptyOnes) {
  // An empty log has no lines, although a QTextDocument always holds at least one block. The first
  // Log("") has to fill that block and not add a second one; the block count of 4 at the end
  // checks this.
  form->ClearLog();
  EXPECT_TRUE(form->LogLines().empty());
  form->Log("");
  form->Log("");
  // One call with a line break inside becomes two separate log lines.
  form->Log("一行目\r\n二行目");
  EXPECT_EQ(form->LogLines(), (std::vector<std::string>{"", "", "一行目", "二行目"}));
  EXPECT_EQ(form->Memo1->document()->blockCount(), 4);
}

TEST_F(Unit1Test, ProgressKeepsTheExactValuesAndTheBarTheirFraction) {
  struct Case {
    std::int64_t max, position;
    int bar_max, bar_value;
  };
  // QProgressBar counts in int, so large totals are scaled: 2147483647 of 4294967294 is one half,
  // shown as INT_MAX / 2 of INT_MAX. Small totals are passed on as they are. The window keeps the
  // exact 64-bit values in each case, even 5000 of 1000, where the bar stops at 1000.
  const Case cases[] = {
      {1000, 655, 1000, 655},
      {1000, 5000, 1000, 1000},  // past the end: a full bar
      {0, 0, 1, 0},              // no busy indicator for an empty range
      {4'294'967'294, 2'147'483'647, INT_MAX, INT_MAX / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    form->SetProgressMax(c.max);
    // AdvanceProgress adds to the current position, so it is set to 0 first; the result is then
    // exactly c.position and not a sum with the case before.
    form->SetProgressPosition(0);
    form->AdvanceProgress(c.position);
    EXPECT_EQ(form->ProgressMax(), c.max);
    EXPECT_EQ(form->ProgressPosition(), c.position);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ProgressBar1->minimum(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), c.bar_max);
    EXPECT_EQ(form->ProgressBar1->value(), c.bar_value);
  }
}

TEST_F(Unit1Test, MessageDlgTitlesButtonsAndAnswers) {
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
  };
  const QStringList ok = {"OK"};
  // Sorted because the recorded button texts are sorted too: いいえ comes before はい.
  QStringList yes_no = {Q("はい(&Y)"), Q("いいえ(&N)")};
  yes_no.sort();
  const Case cases[] = {
      {MsgKind::Information, MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok, "情報",
       QMessageBox::Information, ok},
      {MsgKind::Warning, MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok, "警告",
       QMessageBox::Warning, ok},
      {MsgKind::Warning, MsgButtons::YesNo, QMessageBox::Yes, MsgResult::Yes, "警告",
       QMessageBox::Warning, yes_no},
      {MsgKind::Warning, MsgButtons::YesNo, QMessageBox::No, MsgResult::No, "警告",
       QMessageBox::Warning, yes_no},
      // Closed without a button: no answer, which counts as no.
      {MsgKind::Warning, MsgButtons::YesNo, QMessageBox::NoButton, MsgResult::Cancel, "警告",
       QMessageBox::Warning, yes_no},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Emptied for each case, so that boxes[0] is this case's box and the count below is 1.
    boxes.clear();
    box_answers = {c.clicked};
    EXPECT_EQ(form->MessageDlg("本文\r\n二行目", c.kind, c.buttons), c.result);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, Q(c.title));
    EXPECT_EQ(boxes[0].text, Q("本文\r\n二行目"));
    EXPECT_EQ(boxes[0].icon, c.icon);
    EXPECT_EQ(boxes[0].buttons, c.texts);
  }
}

// A bare name is proposed in the folder of the file the function works on.
TEST_F(Unit1Test, OpenDialogKeepsItsSettingsBetweenUses) {
  // Fills in the drop state directly, without running a function, because the dialog takes its
  // starting folder from the file in it.
  form->State.drop.FileList[0] = dir / "movie.zkr";
  form->State.drop.FileCount = 1;
  form->SetOpenDialogTitle("修復したいファイルを指定してください");
  form->SetOpenDialogFilter("*.avi|*.avi");
  form->SetOpenDialogFileName("movie.avi");
  QString title, directory;
  QStringList filters;
  // The settings are read while the dialog is up, which is what the user would see.
  on_file_dialog = [&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    directory = dialog.directory().absolutePath();
  };
  const QString chosen = QString::fromStdString(dir / "other.avi");
  // The first use picks a file, the second is cancelled.
  file_answers = {chosen, std::nullopt};

  EXPECT_EQ(form->ExecuteOpenDialog(), std::optional<std::string>(dir / "other.avi"));
  EXPECT_EQ(title, Q("修復したいファイルを指定してください"));
  EXPECT_EQ(filters, QStringList{"*.avi (*.avi)"});
  EXPECT_EQ(directory.toStdString(), fs::canonical(dir.path()).string());
  EXPECT_EQ(form->OpenDialogFileName(), chosen);

  // The second use keeps what the first one set; a cancel gives nothing.
  title.clear();
  // Emptied so that the values checked below must have been read from the dialog's second opening.
  filters.clear();
  EXPECT_EQ(form->ExecuteOpenDialog(), std::nullopt);
  EXPECT_EQ(title, Q("修復したいファイルを指定してください"));
  EXPECT_EQ(filters, QStringList{"*.avi (*.avi)"});
  EXPECT_EQ(dialogs.size(), 2u);
}

TEST(NameFiltersFromBarList, PairsBecomeQtFiltersWithTheMasksAppended) {
  struct Case {
    const char* bars;
    QStringList filters;
  };
  // The list alternates description and masks, and each pair gives one Qt filter. Masks split by
  // semicolons become split by spaces, as Qt expects. The mask *.* becomes *, because in Qt's
  // matching *.* would leave out names without a dot. An empty list gives no filters.
  const Case cases[] = {
      {"*.zkc|*.zkc", {"*.zkc (*.zkc)"}},
      {"CRCファイル(*.crc)|*.crc|全てのファイル(*.*)|*.*",
       {Q("CRCファイル(*.crc) (*.crc)"), Q("全てのファイル(*.*) (*)")}},
      {"Pictures|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
      {"*|*", {"* (*)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFiltersFromBarList(Q(c.bars)), c.filters) << c.bars;
}

// --- the log's popup menu ---

TEST_F(Unit1Test, SaveWritesEveryLineInCp932WithCrLfReplacingTheFile) {
  // Function 1 sets the crc suffix and filter 1, so the checks below show that the dialog opens
  // with the settings of the selected function.
  form->fsel->setCurrentIndex(1);
  form->ClearLog();
  form->Log("CRC一覧\r\n\r\nabc");
  // The target already holds 100 bytes, far more than the 16 that will be written. If the file
  // were not truncated, the rest of the # characters would remain after the text.
  const std::string target = dir.Write("list.crc", std::string(100, '#'));
  QString suffix;
  QString filter;
  on_file_dialog = [&](QFileDialog& dialog) {
    suffix = dialog.defaultSuffix();
    filter = dialog.selectedNameFilter();
  };
  file_answers = {QString::fromStdString(target)};

  form->S1->trigger();

  EXPECT_EQ(suffix, "crc");
  EXPECT_EQ(filter, SaveFilterDescription(1));
  // The two kanji take two bytes each in CP932, and the last line gets its CR LF as well.
  EXPECT_EQ(TempDir::Read(target), "CRC\x88\xea\x97\x97\r\n\r\nabc\r\n");
  // Replacing the existing file raises no question, so no box is recorded.
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->LogLines(), (std::vector<std::string>{"CRC一覧", "", "abc"}));
}

// The dialog is kept between uses. Each opening starts clean, the name the
// log was last saved as proposed and selected, so typing replaces it; what
// the user left open in it (a name's completion list) goes with it.
TEST_F(Unit1Test, SaveDialogStartsCleanAndLeavesNothingBehind) {
  // fileNameEdit is the object name Qt gives the name field in its own, non-native file dialog.
  // The assertions end the test if the field or its completer is not there, as both are
  // dereferenced afterwards.
  auto* name_edit = form->SaveDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name_edit, nullptr);
  ASSERT_NE(name_edit->completer(), nullptr);
  QWidget* completion_list = name_edit->completer()->popup();
  const QString first = QString::fromStdString(dir / "first.txt");
  std::vector<std::pair<QString, QString>> opened;  // name field text, its selection
  bool list_was_up = false;
  on_file_dialog = [&](QFileDialog&) {
    // Recorded before the hook types anything, so this is the state in which the dialog was
    // opened.
    opened.emplace_back(name_edit->text(), name_edit->selectedText());
    // The user types a full path, the completion list comes up, and Return
    // accepts the dialog while it shows.
    name_edit->setText(first);
    completion_list->show();
    list_was_up = completion_list->isVisible();
  };
  file_answers = {first, first};

  form->S1->trigger();
  EXPECT_TRUE(list_was_up);
  // The list is a popup window of its own, so closing the dialog alone does not have to take it
  // away.
  EXPECT_FALSE(completion_list->isVisible());
  EXPECT_TRUE(zk::FileExists(first.toStdString()));

  form->S1->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], std::make_pair(QString(), QString()));
  // Only the file name is proposed, without its folder, and the selection covers all of it.
  EXPECT_EQ(opened[1], std::make_pair(QString("first.txt"), QString("first.txt")));
  EXPECT_FALSE(completion_list->isVisible());
}

TEST_F(Unit1Test, SaveCancelledWritesNothing) {
  // No answer is queued, which the fixture turns into a cancel.
  form->S1->trigger();
  EXPECT_EQ(dialogs, std::vector<QFileDialog*>{form->SaveDialog1});
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Unit1Test, SaveToAFolderThatIsNotThereShowsTheErrorBox) {
  // The folder missing is never created, so opening the file for writing fails. The failure has to
  // end in the error box with the log untouched.
  file_answers = {QString::fromStdString(dir / "missing/log.txt")};
  form->S1->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "ZKZK Ver. 1.2.0");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, Q("ファイルが見つかりません."));
  EXPECT_EQ(form->LogLines(), std::vector<std::string>{kStartLine});
}

TEST_F(Unit1Test, SelectAllCopyAndClear) {
  form->Log("二行目");
  form->A1->trigger();
  // The selection is converted through a document fragment, which joins lines with \n;
  // QTextCursor::selectedText() would use the Unicode paragraph separator.
  EXPECT_EQ(form->Memo1->textCursor().selection().toPlainText(),
            Q(kStartLine) + "\n" + Q("二行目"));
  // Copy takes the current selection, so it depends on the select-all before it.
  form->Copy1->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Q(kStartLine) + "\n" + Q("二行目"));
  form->L1->trigger();
  EXPECT_TRUE(form->LogLines().empty());
  form->Log("next");  // a function goes on writing into the cleared log
  EXPECT_EQ(form->LogLines(), std::vector<std::string>{"next"});
}

}  // namespace
