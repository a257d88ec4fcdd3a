// Stands in for a file manager in the real-drag test: a small window that,
// when the left button goes down on it, starts a real drag of the files
// named on its command line, carried as URLs (text/uri-list) as a file
// manager carries them, offering copy or move. When the drag ends it prints
// the action the drop target chose ("copy", "move", "link" or "none"). It
// then stays, as a file manager does: the target fetches the dropped data
// from the source after the drop, so the test ends it.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char* ActionName(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
      return "copy";
    case Qt::MoveAction:
      return "move";
    case Qt::LinkAction:
      return "link";
    default:
      return "none";
  }
}

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("zkzk drag source"));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls_);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    std::printf("%s\n", ActionName(action));
    std::fflush(stdout);
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (const QString& path : QCoreApplication::arguments().mid(1))
    urls << QUrl::fromLocalFile(path);
  DragSource source(urls);
  source.setGeometry(600, 400, 120, 120);
  source.show();
  return QApplication::exec();
}
