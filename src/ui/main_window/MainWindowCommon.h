#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <string>

// Small conversions shared by the main window's operation files.

// A window text (MainWindowTexts.h) in the chosen language.
inline QString qs(const char* sourceText) {
  return QCoreApplication::translate("MainWindow", sourceText);
}
inline QByteArray bytes(const std::string& s) {
  return QByteArray::fromStdString(s);
}
