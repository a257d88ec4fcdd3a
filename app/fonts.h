#pragma once

#include <QFont>

namespace zk {

// The window's proportional Japanese font.
QFont WindowFont();

// The fixed-pitch Japanese font, in which a double-byte character is two
// cells wide: the log's columns line up in it.
QFont FixedPitchFont();

}  // namespace zk
