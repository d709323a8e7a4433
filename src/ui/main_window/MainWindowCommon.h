#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// Small conversions shared by the main window's operation files.
inline QString qs(const char* utf8) {
  return QString::fromUtf8(utf8);
}
inline QByteArray bytes(const std::string& s) {
  return QByteArray::fromStdString(s);
}
