#include <QApplication>
#include <memory>

#include "app/Unit1.h"
#include "core/error.h"

// Start-up: the application object, its title, the one window (whose
// creation fills the CRC-16 table and makes it a drop target), then the
// event loop until the window is closed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(zk::kAppTitle));
  auto window = std::make_unique<TForm1>();
  Form1 = window.get();
  Form1->show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
