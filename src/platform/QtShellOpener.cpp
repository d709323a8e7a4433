#include "platform/QtShellOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/HostSystem.h"

bool QtShellOpener::open(const QString& path) {
  // The desktop may report success for a file that is not there; a missing file is a failure.
  if (!QFileInfo::exists(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtShellOpener::openAsPlainText(const QString& path) {
  // Every Windows has Notepad; other systems have no one viewer to count on.
  if (kHostSystem != HostSystem::Windows) return false;
  return QProcess::startDetached(QStringLiteral("notepad.exe"), {QDir::toNativeSeparators(path)});
}
