/*
 * Tries the candidate paths in order and returns the first that is an existing regular file, so a
 * folder of that name is passed over.
 */
#include "ui/HelpFile.h"

#include <QDir>
#include <QFileInfo>

QString helpFilePath(const QString& currentDir, const QString& programDir,
                     const QString& fileName) {
  const QString inCurrentDir = QDir(currentDir).filePath(fileName);
  const QString places[] = {
      inCurrentDir,
      QDir(programDir).filePath(fileName),
      QDir::cleanPath(
          QDir(programDir).filePath(QStringLiteral("../share/doc/dravlin/") + fileName)),
  };
  for (const QString& place : places)
    if (QFileInfo(place).isFile()) return place;
  return inCurrentDir;
}
