/*
 * Compares the two folders by canonical path, so links and dot segments cannot hide that they are
 * the same.
 */
#include "platform/DialogFolder.h"

#include <QFileInfo>

QString firstDialogFolder(const QString& workingFolder, const QString& programFolder,
                          const QString& documentsFolder, HostSystem system) {
  if (system != HostSystem::Windows || documentsFolder.isEmpty()) return workingFolder;
  const QString working = QFileInfo(workingFolder).canonicalFilePath();
  // canonicalFilePath() is empty for a folder that does not exist, and two empty paths would
  // compare equal.
  const bool inProgramFolder =
      !working.isEmpty() &&
      working.compare(QFileInfo(programFolder).canonicalFilePath(), Qt::CaseInsensitive) == 0;
  return inProgramFolder ? documentsFolder : workingFolder;
}
