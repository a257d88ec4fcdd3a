#pragma once

#include <QRect>
#include <QSize>
#include <span>

class QWidget;

namespace zk {

// How a control follows the edges of its window's client area when the area
// is larger than the design's.
enum class Anchor {
  TopLeft,     // keeps its place and size
  TopRight,    // keeps its distance to the right edge and its size
  AllSides,    // keeps its distances to all four edges
  DockBottom,  // spans the bottom edge, at its own height
};

struct AnchoredPlacement {
  QWidget* control;
  QRect design;  // in the client area of the design's size
  Anchor anchor;
};

// Places each control in the part of the client area that `area` gives,
// the placements given for an area of size `design` whose top left corner
// is the area's. A control that follows opposite edges shrinks no smaller
// than empty.
void PlaceAnchored(std::span<const AnchoredPlacement> placements, QSize design, QRect area);

}  // namespace zk
