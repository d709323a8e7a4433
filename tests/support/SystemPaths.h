#pragma once

#include <QDir>
#include <QString>

// A path as the system writes it to its users: Qt's forward slashes become the system's own
// separator (a backslash on Windows).
inline QString systemWritten(QString path) {
  return path.replace(QLatin1Char('/'), QDir::separator());
}
