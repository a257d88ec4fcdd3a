#include "app/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QTranslator>

namespace zk {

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

  // Dates and sizes in Qt's file dialogs follow the same language as their
  // labels.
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

std::vector<std::string> PathsFromCommandLine(std::span<char* const> args,
                                              const std::string& current_dir) {
  std::vector<std::string> paths;
  for (const char* arg : args) {
    const std::string path = arg;
    if (path.empty()) continue;  // names no file; a drop never carries one
    if (path.front() != '/' && current_dir.empty()) {
      paths.push_back(path);
      continue;
    }
    // "." parts and repeated slashes go, as in the paths a file manager
    // drops; ".." stays, since a link may stand before it.
    std::string full = path;
    if (path.front() != '/') full = current_dir + "/" + path;
    std::string clean;
    for (std::size_t start = 0; start <= full.size();) {
      std::size_t end = full.find('/', start);
      if (end == std::string::npos) end = full.size();
      const std::string part = full.substr(start, end - start);
      if (!part.empty() && part != ".") clean.append("/").append(part);
      start = end + 1;
    }
    // The root stays "/"; a trailing slash says "a folder" and stays too, as
    // in a drop.
    if (clean.empty() || full.back() == '/') clean.push_back('/');
    paths.push_back(clean);
  }
  return paths;
}

}  // namespace zk
