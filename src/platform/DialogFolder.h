#pragma once

#include <QString>

#include "platform/HostSystem.h"

// The folder a file dialog first opens in: the working folder, except on Windows when that is
// the program's own folder (what the Start menu's shortcuts give it, and where a standard
// user cannot write): then the user's documents folder, when there is one.
QString firstDialogFolder(const QString& workingFolder, const QString& programFolder,
                          const QString& documentsFolder, HostSystem system = kHostSystem);
