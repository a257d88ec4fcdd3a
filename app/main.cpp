#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "system/file_queries.h"
#include "system/stop_signals.h"

namespace {

// Runs `then` once, after `window` is first painted: by then the window
// manager has placed the window, so that a box opened over it stands over
// it (opened before, it is placed by where the window was before it was
// shown).
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget& window, std::function<void()> then)
      : QObject(&window), then_(std::move(then)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_) {
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(this, std::exchange(then_, {}), Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

// Start-up: the application object with its desktop identity and Qt's
// texts in the window's language, the one window (whose creation makes it a
// drop target), then the event loop until the window is closed. Files named
// on the command line, as a file manager passes them on a double-click or
// a context-menu action, are dropped once the window shows: on the function
// --function names, else on the selected one (on the block repair when
// they are all info or repair files), as StartOn says.
int main(int argc, char** argv) {
  // Before anything else, so that no stop signal finds the process without
  // its handler: SIGTERM, SIGHUP and Ctrl-C close the window (below).
  zk::InstallStopSignals();
  QApplication app(argc, argv);
  zk::SetUpApplication(app);
  // QApplication has taken its own options out of argv; the rest are the
  // window's own.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::variant<zk::StartArguments, std::string> parsed =
      zk::ParseStartArguments(args, zk::CurrentFolder());
  if (const std::string* usage_error = std::get_if<std::string>(&parsed)) {
    std::fputs(("zkzk: " + *usage_error + "\n").c_str(), stderr);
    return 2;
  }
  const zk::StartArguments& start = std::get<zk::StartArguments>(parsed);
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
  new AfterFirstPaint(window, [&window, &start] { zk::StartOn(window, start); });
  window.show();
  return QApplication::exec();
}
