#include "app/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QTranslator>

#include "app/fonts.h"

namespace zk {

Language WindowLanguage() {
  return UserLanguage() == Language::English ? Language::English : Language::Japanese;
}

bool SetUpApplication(QCoreApplication& app) {
  // Qt names the window class after the application; the caption is no
  // name for a class, and a desktop matches a running window to its entry
  // by that class.
  QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/zkzk.png").arg(size), QSize(size, size));
  QGuiApplication::setWindowIcon(icon);
  // Qt's dialogs and boxes in the window's font, whatever family the
  // locale's default would pick (a fixed-pitch one, for some Japanese
  // locales).
  QGuiApplication::setFont(WindowFont());

  // Dates and sizes in Qt's file dialogs follow the same language as their
  // labels.
  if (WindowLanguage() == Language::English) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return true;  // Qt's texts are English as written
  }
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace zk
