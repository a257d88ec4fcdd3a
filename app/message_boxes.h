#pragma once

#include <QString>
#include <string>

#include "core/services.h"

class QWidget;

namespace zk {

// A function's message box over `parent`: titled "警告" or "情報" with the
// matching icon, the text as plain text, and OK or はい/いいえ. The button
// clicked; closed without one, Cancel.
MsgResult RunMessageBox(QWidget* parent, const std::string& text, MsgKind kind, MsgButtons buttons);

// The application's error box over `parent`, for an exception that ended a
// handler: the program's title, ErrorBoxText of `message` and OK.
void ShowErrorBox(QWidget* parent, const std::string& message);

// `text` as a box shows it: a path in it wraps after a "/", between its
// folders, rather than inside a name, where the line runs out. A zero-width
// space after each "/" that a character follows allows the break; the
// words are unchanged.
QString BreakableAtSeparators(const QString& text);

}  // namespace zk
