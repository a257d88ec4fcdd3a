// Prints the media type that the desktop's shared MIME database gives each
// file named on the command line, one per line: the view of a file manager.
// The database is read from XDG_DATA_DIRS, so a test can point it at an
// install tree.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QMimeDatabase database;
  const QStringList files = QCoreApplication::arguments().mid(1);
  for (const QString& file : files)
    std::printf("%s\n", qPrintable(database.mimeTypeForFile(file).name()));
  return 0;
}
