/*
 * Exercises start-up against real Qt objects. A global environment fixes the locale and the
 * settings folder, then builds the one QApplication that the tests share; the tests look at what
 * set-up left in it, at the language choice, at the parsing of arguments, and at windows started
 * on files in temporary folders. The windows and the two settings helpers meet in the same store,
 * so a test writes the remembered function before it builds a window and reads it back after the
 * run.
 */
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/modal_seam.h"
#include "repair/repair_fixture.h"
#include "shell/function_table.h"
#include "support/reference.h"
#include "support/temp_dir.h"

namespace {

// The application object, set up as at start-up, in a process whose locale
// is plain C: Qt's texts must turn Japanese all the same.
class StartUpEnvironment : public testing::Environment {
 public:
  // The order matters: environment, C locale and settings folder are all in place before the
  // QApplication is built, because Qt reads the locale and platform variables while it starts.
  void SetUp() override {
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LANG", "C", 1);
    ::setenv("LANGUAGE", "C", 1);
    // Changing the variables does not alter the locale of a running process; this call does.
    std::setlocale(LC_ALL, "C");
    // A platform chosen from outside is kept; otherwise the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the window remembers goes to a folder of the test's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings_.path()));
    app_ = std::make_unique<QApplication>(argc_, argv_);
    translated = zk::SetUpApplication(*app_);
  }
  // Destroys the application while the test program is still running; googletest deletes the
  // environment object itself later, during static destruction, which is too late for Qt.
  void TearDown() override { app_.reset(); }

  static inline bool translated = false;

 private:
  // Declared before app_, so it is destroyed after it.
  zk::test::TempDir settings_;
  // QApplication holds a reference to argc and keeps using argv, so both must live as long as it
  // does; hence members, with a writable name and a closing null.
  int argc_ = 1;
  char name_[16] = "start_up_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, before the tests run. googletest takes ownership, so
// nothing here deletes it.
testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new StartUpEnvironment);

// An empty text counts as ASCII, so expecting false from this also fails on a missing text.
bool IsAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7f) return false;
  return true;
}

TEST(SetUpApplication, NamesTheApplicationAfterTheProgramNotTheCaption) {
  // Qt makes the X window class of the application name; the desktop entry
  // matches the window by it.
  EXPECT_EQ(QCoreApplication::applicationName(), "zkzk");
  EXPECT_EQ(QGuiApplication::desktopFileName(), ZKZK_APP_ID);
  // No display name: Qt would append it to every title, the boxes' too.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "zkzk");
  // Qt's dialogs and boxes speak in the window's font.
  EXPECT_EQ(QGuiApplication::font(), zk::WindowFont());
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 32, 48, 256})
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
}

TEST(SetUpApplication, QtsOwnDialogsSpeakJapaneseInACLocale) {
  // Stops here when the catalogue did not load, since each label below would then fail for that
  // one reason.
  ASSERT_TRUE(StartUpEnvironment::translated) << "Qt's Japanese catalogue (qtbase_ja) not found";
  QFileDialog dialog;
  // A native dialog would bring the platform's texts; this forces Qt's own widgets, whose labels
  // come from the catalogue.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  for (const auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                           QFileDialog::Accept, QFileDialog::Reject}) {
    const QString text = dialog.labelText(label);
    EXPECT_FALSE(text.isEmpty()) << label;
    EXPECT_FALSE(IsAscii(text)) << label << ": " << text.toStdString();
  }
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                           QDialogButtonBox::Open);
  for (QAbstractButton* button : buttons.buttons())
    EXPECT_FALSE(IsAscii(button->text())) << button->text().toStdString();
  // Loading a catalogue does not change the default locale, so that is checked separately.
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

// Qt's own texts follow the window's language: English for an English
// user, Japanese for every other, the C locale's design language included.
TEST(WindowLanguage, IsJapaneseUnlessTheUserReadsEnglish) {
  struct Case {
    const char* lc_all;
    zk::Language language;
  };
  // Of these rows, C and Japanese give Japanese; French gives English, just as English does.
  const Case cases[] = {
      {"C", zk::Language::Japanese},
      {"ja_JP.UTF-8", zk::Language::Japanese},
      {"en_US.UTF-8", zk::Language::English},
      {"fr_FR.UTF-8", zk::Language::English},
  };
  // SetUp has set LC_ALL, so getenv does not return null here. The value is copied because the
  // setenv calls below may invalidate the pointer.
  const std::string saved = std::getenv("LC_ALL");
  ::unsetenv("LANGUAGE");
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.lc_all, 1);
    EXPECT_EQ(zk::WindowLanguage(), c.language) << c.lc_all;
  }
  ::setenv("LC_ALL", saved.c_str(), 1);
  ::setenv("LANGUAGE", "C", 1);
}

namespace fs = std::filesystem;
using zk::test::TempDir;

TEST(ParseStartArguments, TakesTheFunctionByTheCommandLinesNamesAndTheRestAsPaths) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> function;
    std::vector<std::string> paths;
  };
  // Relative paths are joined to the given folder, so "./x" becomes "/home/u/x" and "dir/" keeps
  // its slash; absolute ones stay, and an empty argument vanishes. The option may follow a path,
  // and after "--" even "--function" is a path. A number works as a name too: 7 is accepted, while
  // 8 is refused below.
  const Case cases[] = {
      {{}, std::nullopt, {}},
      {{"a.zkr"}, std::nullopt, {"/home/u/a.zkr"}},
      {{"--function", "crc-verify", "dir/", "/b"},
       zk::kVerifyCrcListFunction,
       {"/home/u/dir/", "/b"}},
      {{"/b", "--function=tag"}, zk::kTagNamesFunction, {"/b"}},
      {{"--function", "7", "x"}, zk::kMakeDummyFilesFunction, {"/home/u/x"}},
      {{"--", "--function", "tag"}, std::nullopt, {"/home/u/--function", "/home/u/tag"}},
      {{"", "./x"}, std::nullopt, {"/home/u/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto parsed = zk::ParseStartArguments(c.args, "/home/u");
    ASSERT_TRUE(std::holds_alternative<zk::StartArguments>(parsed));
    EXPECT_EQ(std::get<zk::StartArguments>(parsed).function, c.function);
    EXPECT_EQ(std::get<zk::StartArguments>(parsed).paths, c.paths);
  }
  const std::string names = "repair, crc-list, crc-verify, tag, check-tags, untag, cut, dummy";
  // Messages are compared whole, so the wording and the order of the names both count.
  const std::pair<std::vector<std::string>, std::string> errors[] = {
      {{"x", "--function"}, "--function needs the name of a function: " + names},
      {{"--function", "verify", "x"},
       "--function: no function is named \"verify\"; the names are " + names},
      {{"--function=8"}, "--function: no function is named \"8\"; the names are " + names},
  };
  for (const auto& [args, error] : errors) {
    const auto parsed = zk::ParseStartArguments(args, "/home/u");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << error;
    EXPECT_EQ(std::get<std::string>(parsed), error);
  }
}

// The settings the window keeps, as the window itself opens them.
QString RememberedFunction() {
  // Builds a new QSettings each time; objects on the same file within one process see each other's
  // changes at once. Gives an empty string when nothing is stored.
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zkzk"),
                   QStringLiteral("zkzk"))
      .value(QStringLiteral("function"))
      .toString();
}
void Remember(const char* function) {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zkzk"),
            QStringLiteral("zkzk"))
      .setValue(QStringLiteral("function"), QString::fromLatin1(function));
}

// A window started as a file manager starts it: every box answered Yes
// (or OK), or as the test says; the run waited for.
class StartOnTest : public testing::Test {
 protected:
  StartOnTest() {
    // The answerer captures this fixture, so the destructor must take it away again, or a later
    // box would call into a destroyed object.
    zk::ModalSeam::SetBoxAnswerer([this](QMessageBox& box) {
      // As the user reads it: the box lets a path break after its "/".
      questions.push_back(box.text().remove(QChar(0x200B)).toStdString());
      // A box without a Yes button gets OK and does not reach `answer`, though its text has been
      // recorded.
      if (!(box.standardButtons() & QMessageBox::Yes)) return QMessageBox::Ok;
      return answer ? answer(box) : QMessageBox::Yes;
    });
  }
  ~StartOnTest() override { zk::ModalSeam::SetBoxAnswerer({}); }

  // Starts `window` on `start` and waits until what it ran is over.
  static void StartAndWait(zk::MainWindow& window, const zk::StartArguments& start) {
    // The spy is connected before the start. A window that takes drops again counts as idle, and
    // waiting on it would run into the timeout, as wait() needs a new signal.
    QSignalSpy ended(&window, &zk::MainWindow::RunEnded);
    zk::StartOn(window, start);
    if (!window.TakesDrops()) {
      ASSERT_TRUE(ended.wait(60000));
    }
  }

  static bool HasLine(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  TempDir dir;
  // Texts of the boxes in the order shown, piling up across windows until a test clears them.
  std::vector<std::string> questions;
  // Left empty, it means Yes.
  std::function<QMessageBox::StandardButton(QMessageBox&)> answer;
};

// --function runs each function on its paths, with the function shown as
// selected, while the function remembered for the next start stays the
// one the user last picked.
TEST_F(StartOnTest, FunctionRunsThatFunctionAndLeavesTheRememberedOne) {
  const std::string digits = "123456789";  // CRC-32 CBF43926
  // `make` writes the input and returns the path to start on; `done` looks for the result in the
  // folder or in the log.
  struct Case {
    const char* function;
    std::string (*make)(const TempDir& dir, const std::string& digits);
    std::function<bool(const TempDir& dir, const std::vector<std::string>& log)> done;
  };
  const Case cases[] = {
      {"repair", [](const TempDir& d, const std::string& b) { return d.Write("movie.avi", b); },
       [](const TempDir& d, const auto&) { return fs::exists(d / "[ZKZK] movie.avi (9).zkc"); }},
      {"crc-list",
       [](const TempDir& d, const std::string& b) {
         fs::create_directory(d / "set");
         d.Write("set/a.txt", b);
         return d / "set";
       },
       [](const TempDir&, const auto& log) {
         return std::any_of(log.begin(), log.end(), [](const std::string& line) {
           return line.starts_with("a.txt") && line.find("CBF43926") != std::string::npos;
         });
       }},
      {"crc-verify",
       [](const TempDir& d, const std::string& b) {
         // The list is the path handed over, and v.txt beside it holds the digits whose CRC it
         // states.
         d.Write("v.txt", b);
         return d.Write("v.sfv", "v.txt CBF43926\n");
       },
       [](const TempDir&, const auto& log) { return HasLine(log, "◎ v.txt"); }},
      {"tag", [](const TempDir& d, const std::string& b) { return d.Write("t.txt", b); },
       [](const TempDir& d, const auto&) { return fs::exists(d / "t [CRC32_CBF43926].txt"); }},
      {"check-tags",
       [](const TempDir& d, const std::string& b) { return d.Write("c [CRC32_CBF43926]", b); },
       [](const TempDir&, const auto& log) { return HasLine(log, "◎ c [CRC32_CBF43926]"); }},
      {"untag",
       [](const TempDir& d, const std::string& b) { return d.Write("u [CRC32_CBF43926]", b); },
       [](const TempDir& d, const auto&) { return fs::exists(d / "u"); }},
      {"cut",
       [](const TempDir& d, const std::string&) {
         // 257 KiB go in and 1 KiB must remain, so the cut takes off 262,144 of 263,168 bytes.
         return d.Write("big.bin", std::string(257 * 1024, 'x'));
       },
       [](const TempDir& d, const auto&) { return fs::file_size(d / "big.bin") == 1024; }},
      {"dummy", [](const TempDir& d, const std::string& b) { return d.Write("d.txt", b); },
       [](const TempDir& d, const auto&) { return fs::exists(d / "d.txt (9).txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    TempDir fixture;
    const std::string path = c.make(fixture, digits);
    // Must differ from the function being run, or a window that wrongly stored that function would
    // go unnoticed.
    const char* const remembered = std::string(c.function) == "dummy" ? "cut" : "dummy";
    Remember(remembered);
    zk::MainWindow window;
    const std::optional<int> function = zk::FunctionIndexByName(c.function);
    StartAndWait(window, {function, {path}});
    EXPECT_EQ(window.function_list->currentIndex(), *function);
    EXPECT_TRUE(c.done(fixture, window.LogLines())) << testing::PrintToString(window.LogLines());
    EXPECT_EQ(RememberedFunction(), QString::fromLatin1(remembered));
  }
  // The user's own pick is remembered as always.
  zk::MainWindow window;
  // Starts on another function than the one picked next, so that the pick is a real change; a
  // combo box does not signal a change to the index it already has.
  StartAndWait(window, {zk::kTagNamesFunction, {}});
  window.function_list->setCurrentIndex(zk::kListCrcFunction);
  EXPECT_EQ(RememberedFunction(), "crc-list");
}

// A repair file opened from a file manager asks before it patches, naming
// the file it would write and itself; the box's default is No, which
// patches nothing and runs nothing. Yes repairs.
TEST_F(StartOnTest, ARepairFileAsksBeforeItPatchesAndNoIsTheDefault) {
  // Damage and RecordsOf get the same block list, {1}, so the repair file holds the record for the
  // damaged block; its size and CRC are those of the good data.
  const std::string good(2 * zk::test::kBlock, 'g');
  const std::string damaged = zk::test::Damage(good, {1});
  const std::string repair_file =
      dir.Write("[ZKZK] movie.avi (131,072).zkr",
                zk::test::RepairBytes(zk::test::RepairForm::Zkr32, good.size(), "movie.avi",
                                      zk::test::RefCrc32(good), zk::test::RecordsOf(good, {1})));
  const std::string movie = dir.Write("movie.avi", damaged);
  Remember("crc-list");
  const std::string question = "修復ファイル「" + repair_file + "」で「" + movie +
                               "」を修復します。\nこのファイルは書き換えられます。修復しますか？";

  bool no_is_default = false;
  answer = [&](QMessageBox& box) {
    // Noted while the box exists. The reply is whatever the box's own default is, so the unpatched
    // movie below follows from that default and not from a fixed No.
    no_is_default = box.defaultButton() == box.button(QMessageBox::No);
    return QMessageBox::StandardButton(box.standardButton(box.defaultButton()));
  };
  {
    zk::MainWindow window;
    // No function is given, yet the repair function ends up selected: the file decides.
    StartAndWait(window, {std::nullopt, {repair_file}});
    EXPECT_EQ(questions, std::vector<std::string>{question});
    EXPECT_TRUE(no_is_default);
    EXPECT_EQ(TempDir::Read(movie), damaged);
    EXPECT_EQ(window.LogLines().back(), "中止しました");
    EXPECT_EQ(window.function_list->currentIndex(), zk::kBlockRepairFunction);
  }
  answer = {};
  // Drops the first window's question, so that front() below belongs to the second window.
  questions.clear();
  {
    zk::MainWindow window;
    StartAndWait(window, {zk::kBlockRepairFunction, {repair_file}});
    // Looks at the first box alone, since later boxes of the run are recorded as well.
    EXPECT_EQ(questions.front(), question);
    EXPECT_EQ(TempDir::Read(movie), good);
  }
  EXPECT_EQ(RememberedFunction(), "crc-list");
}

}  // namespace
