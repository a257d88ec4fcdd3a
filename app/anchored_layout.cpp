#include "app/anchored_layout.h"

#include <QWidget>
#include <algorithm>

namespace zk {

void PlaceAnchored(std::span<const AnchoredPlacement> placements, QSize design, QSize client) {
  const int dw = client.width() - design.width();
  const int dh = client.height() - design.height();
  for (const AnchoredPlacement& p : placements) {
    const QRect& r = p.design;
    switch (p.anchor) {
      case Anchor::TopLeft:
        p.control->setGeometry(r);
        break;
      case Anchor::TopRight:
        p.control->setGeometry(r.left() + dw, r.top(), r.width(), r.height());
        break;
      case Anchor::AllSides:
        p.control->setGeometry(r.left(), r.top(), std::max(0, r.width() + dw),
                               std::max(0, r.height() + dh));
        break;
      case Anchor::DockBottom:
        p.control->setGeometry(0, client.height() - r.height(), client.width(), r.height());
        break;
    }
  }
}

}  // namespace zk
