#pragma once

#include <QFile>
#include <string>

// The system's own words for why a path cannot be opened in a mode ("No such file or
// directory" on Linux, Windows' message elsewhere), as the programs pass them on.
inline std::string openFailureReason(const QString& path, QIODevice::OpenMode mode) {
  QFile file(path);
  if (file.open(mode)) return {};
  return file.errorString().toStdString();
}
