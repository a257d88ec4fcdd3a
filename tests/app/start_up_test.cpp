#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/fonts.h"

namespace {

// The application object, set up as at start-up, in a process whose locale
// is plain C: Qt's texts must turn Japanese all the same.
class StartUpEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LANG", "C", 1);
    ::setenv("LANGUAGE", "C", 1);
    std::setlocale(LC_ALL, "C");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    translated = zk::SetUpApplication(*app_);
  }
  void TearDown() override { app_.reset(); }

  static inline bool translated = false;

 private:
  int argc_ = 1;
  char name_[16] = "start_up_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new StartUpEnvironment);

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
  ASSERT_TRUE(StartUpEnvironment::translated) << "Qt's Japanese catalogue (qtbase_ja) not found";
  QFileDialog dialog;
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
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

// Qt's own texts follow the window's language: English for an English
// user, Japanese for every other, the C locale's design language included.
TEST(WindowLanguage, IsJapaneseUnlessTheUserReadsEnglish) {
  struct Case {
    const char* lc_all;
    zk::Language language;
  };
  const Case cases[] = {
      {"C", zk::Language::Japanese},
      {"ja_JP.UTF-8", zk::Language::Japanese},
      {"en_US.UTF-8", zk::Language::English},
      {"fr_FR.UTF-8", zk::Language::English},
  };
  const std::string saved = std::getenv("LC_ALL");
  ::unsetenv("LANGUAGE");
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.lc_all, 1);
    EXPECT_EQ(zk::WindowLanguage(), c.language) << c.lc_all;
  }
  ::setenv("LC_ALL", saved.c_str(), 1);
  ::setenv("LANGUAGE", "C", 1);
}

}  // namespace
