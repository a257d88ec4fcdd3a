#pragma once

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

}  // namespace zk
