#pragma once

class QStyle;

namespace zk {

// The width of the drop-down arrow that NarrowArrowStyle draws, narrower
// than the desktop style's: a 53-pixel list must show "16bit" and "32bit"
// whole, and the style's own arrow leaves room for four characters only.
inline constexpr int kNarrowArrowWidth = 13;

// The desktop style, except that drop-down lists get the narrow arrow and
// their text field grows by what the arrow gives up. One instance for the
// application, owned by it, so that it outlives every control drawn with it.
QStyle* NarrowArrowStyle();

}  // namespace zk
