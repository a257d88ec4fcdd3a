#pragma once

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace zk {

// The local paths that dragged data carries, as the file system's bytes, in
// drop order. Web links and remote shares' URLs are left out.
std::vector<std::string> LocalPathsOf(const QMimeData* data);

// Accepts a drag or drop as a copy whenever the source offers one: accepting
// a move could make the source delete what it dropped.
void AcceptAsCopy(QDropEvent* event);

}  // namespace zk
