// How the window answers while a function runs: the window with a drop
// running, and a timer that posts an event to it every 10 ms and measures
// how long each waits before it is handled (what a click or a repaint
// waits). Optionally the abort button is clicked, or the window closed,
// after a while: how long until the run has ended.
//
//   window_latency FUNCTION STOP_AFTER_MS ACTION PATH...
//
// FUNCTION is the function list's index; STOP_AFTER_MS < 0 lets the run
// end by itself; ACTION is "abort" or "close". Boxes are answered Yes or
// OK, file dialogs cancelled. Prints the figures on stdout, one per line.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/modal_seam.h"

namespace {

class Probe : public QObject {
 public:
  explicit Probe(QElapsedTimer& clock) : clock_(clock) {}
  std::vector<qint64> waits;  // microseconds

 protected:
  void customEvent(QEvent* event) override {
    const auto* stamped = static_cast<const Stamped*>(event);
    waits.push_back(clock_.nsecsElapsed() / 1000 - stamped->posted);
  }

 public:
  struct Stamped : QEvent {
    explicit Stamped(qint64 at) : QEvent(QEvent::User), posted(at) {}
    qint64 posted;
  };

 private:
  QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s FUNCTION STOP_AFTER_MS abort|close PATH...\n", argv[0]);
    return 2;
  }
  const int function = std::atoi(argv[1]);
  const int stop_after = std::atoi(argv[2]);
  const std::string action = argv[3];
  std::vector<std::string> paths(argv + 4, argv + argc);

  zk::ModalSeam::SetBoxAnswerer([](QMessageBox& box) {
    return box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
  });
  zk::ModalSeam::SetFileAnswerer([](auto&) { return std::optional<QString>(); });
  zk::ModalSeam::SetInputAnswerer([](auto&) { return std::optional<QString>(); });

  auto* window = new zk::MainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->show();
  window->function_list->setCurrentIndex(function);

  QElapsedTimer clock;
  clock.start();
  Probe probe(clock);
  QTimer poster;
  poster.setInterval(10);
  QObject::connect(&poster, &QTimer::timeout, [&] {
    QCoreApplication::postEvent(&probe, new Probe::Stamped(clock.nsecsElapsed() / 1000));
  });

  qint64 started = 0;
  qint64 stop_asked = -1;
  qint64 ended = -1;
  QObject::connect(window, &zk::MainWindow::RunEnded, [&] {
    ended = clock.nsecsElapsed() / 1000;
    poster.stop();
    // The events still waiting are counted, then the loop ends.
    QTimer::singleShot(50, &app, &QCoreApplication::quit);
  });
  QTimer::singleShot(0, [&] {
    started = clock.nsecsElapsed() / 1000;
    poster.start();
    window->RunDrop(paths);
    if (stop_after >= 0)
      QTimer::singleShot(stop_after, [&] {
        stop_asked = clock.nsecsElapsed() / 1000;
        if (action == "close")
          window->close();
        else
          window->abort_button->click();
      });
  });
  app.exec();

  std::vector<qint64> waits = probe.waits;
  std::sort(waits.begin(), waits.end());
  const auto at = [&](double q) {
    return waits.empty() ? 0 : waits[static_cast<std::size_t>(q * (waits.size() - 1))];
  };
  std::printf("run_ms %lld\n", static_cast<long long>((ended - started) / 1000));
  std::printf("events %zu\n", waits.size());
  std::printf("wait_median_ms %.1f\n", at(0.5) / 1000.0);
  std::printf("wait_p99_ms %.1f\n", at(0.99) / 1000.0);
  std::printf("wait_max_ms %.1f\n", at(1.0) / 1000.0);
  if (stop_asked >= 0) std::printf("stop_to_end_ms %.1f\n", (ended - stop_asked) / 1000.0);
  std::printf("window_visible %d\n", window->isVisible() ? 1 : 0);
  delete window;
  return 0;
}
