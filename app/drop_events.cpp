/*
 * Reads a drag's URLs as local path bytes and settles the action it is answered with.
 */
#include "app/drop_events.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/qt_strings.h"

namespace zk {

std::vector<std::string> LocalPathsOf(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;  // a web link or a remote share's URL
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.push_back(LocalPathBytes(path));
  }
  return paths;
}

void AcceptAsCopy(QDropEvent* event) {
  if (event->possibleActions() & Qt::CopyAction) {
    // accept() alone would keep the action the source proposed, perhaps a move, so the copy is set
    // before it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->acceptProposedAction();
  }
}

}  // namespace zk
