#include "platform/QtShellOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool QtShellOpener::open(const QString& path) {
  // The desktop may report success for a file that is not there; a missing file is a failure.
  if (!QFileInfo::exists(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
