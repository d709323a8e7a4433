#pragma once

// A refused settings file in the windows' words, and the file dialog's filter for settings
// files: the main window and the station window say both alike.

#include <QString>

#include "settings/SettingsFile.h"

QString settingsFaultText(const settings::Fault& fault, const QString& path);
QString settingsFilter();
