#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// A filter written as description and mask pairs separated by vertical bars
// ("テキスト(*.txt)|*.txt|全て(*.*)|*.*") as Qt name filters. Each mask list
// is appended in parentheses for Qt to match with (";" becomes a space, "*.*"
// becomes "*", since on POSIX a name need not contain a dot); the dialogs
// hide that part, so the user reads the descriptions as written.
QStringList NameFiltersFromBarList(const QString& filter);

}  // namespace zk
