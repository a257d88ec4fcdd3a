#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace zk {

// The functions speak UTF-8 in std::string, the controls QString.
inline QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8); }
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Paths cross to the functions as the file system's bytes, which need not be
// UTF-8.
inline std::string LocalPathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}
inline QString PathFromLocalBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace zk
