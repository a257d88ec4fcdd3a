#include <QApplication>
#include <QMetaObject>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "core/error.h"
#include "core/file.h"

// Start-up: the application object with its desktop identity and Qt's
// Japanese texts, the one window (whose creation makes it a drop target),
// then the event loop until the window is closed. Files named on the command
// line, as a file manager passes them on a double-click, are dropped on the
// selected function once the window shows.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zk::SetUpApplication(app);
  // QApplication has taken its own options out of argv; the rest are files.
  std::string current_dir;
  try {
    current_dir = zk::GetCurrentDir();
  } catch (const zk::Error&) {
    // A removed current folder: relative names then stay as given.
  }
  std::vector<std::string> paths = zk::PathsFromCommandLine(
      std::span<char* const>(argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0),
      current_dir);
  zk::MainWindow window;
  window.show();
  if (!paths.empty()) window.TakeDrop(std::move(paths));
  return QApplication::exec();
}
