#include <QApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "shell/command_line_paths.h"
#include "system/file_queries.h"
#include "system/stop_signals.h"

// Start-up: the application object with its desktop identity and Qt's
// texts in the window's language, the one window (whose creation makes it a
// drop target), then the event loop until the window is closed. Files named
// on the command line, as a file manager passes them on a double-click, are
// dropped on the selected function once the window shows (on the block
// repair when they are all info or repair files).
int main(int argc, char** argv) {
  // Before anything else, so that no stop signal finds the process without
  // its handler: SIGTERM, SIGHUP and Ctrl-C close the window (below).
  zk::InstallStopSignals();
  QApplication app(argc, argv);
  zk::SetUpApplication(app);
  // QApplication has taken its own options out of argv; the rest are files.
  const std::string current_folder = zk::CurrentFolder();
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    // An empty argument names no file; a drop never carries one.
    const std::string path = zk::DropPathFromArgument(argv[i], current_folder);
    if (!path.empty()) paths.push_back(path);
  }
  zk::MainWindow window;
  // A session that ends, or kill, closes the window as a close would, a
  // running function stopped first; a signal that came during the start
  // waits in the handle until the loop looks.
  if (const zk::NativeHandle handle = zk::StopSignalHandle(); handle != zk::kNoHandle) {
    auto* stop_signal = new QSocketNotifier(handle, QSocketNotifier::Read, &window);
    QObject::connect(stop_signal, &QSocketNotifier::activated, &window, [&window, stop_signal] {
      stop_signal->setEnabled(false);  // the handle stays ready
      window.CloseForStopSignal();
    });
  }
  window.show();
  if (!paths.empty()) window.OpenFiles(std::move(paths));
  return QApplication::exec();
}
