/*
 * Moves or stretches each control by the difference between the area's size and the design's,
 * according to its anchor.
 */
#include "app/anchored_layout.h"

#include <QWidget>
#include <algorithm>

namespace zk {

void PlaceAnchored(std::span<const AnchoredPlacement> placements, QSize design, QRect area) {
  const QSize client = area.size();
  // Negative when the area is smaller than the design, which moves right-anchored controls left.
  const int dw = client.width() - design.width();
  const int dh = client.height() - design.height();
  for (const AnchoredPlacement& p : placements) {
    const QRect& r = p.design;
    switch (p.anchor) {
      case Anchor::TopLeft:
        p.control->setGeometry(r.translated(area.topLeft()));
        break;
      case Anchor::TopRight:
        p.control->setGeometry(area.left() + r.left() + dw, area.top() + r.top(), r.width(),
                               r.height());
        break;
      case Anchor::AllSides:
        p.control->setGeometry(area.left() + r.left(), area.top() + r.top(),
                               std::max(0, r.width() + dw), std::max(0, r.height() + dh));
        break;
      case Anchor::DockBottom:
        // QRect::bottom() is top + height - 1, hence the + 1: in an area from 0, 275 high, a
        // 13-high bar starts at 262.
        p.control->setGeometry(area.left(), area.bottom() + 1 - r.height(), client.width(),
                               r.height());
        break;
    }
  }
}

}  // namespace zk
