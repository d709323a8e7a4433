#pragma once

#include <QString>

// The help file to open: the first of the current directory, the program's own folder and
// the documentation folder of an installed program (share/doc/dravlin beside the program's
// bin folder) that holds a file of that name. When none does, the current directory's path,
// which the failure box then names.
QString helpFilePath(const QString& currentDir, const QString& programDir, const QString& fileName);
