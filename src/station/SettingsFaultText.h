#pragma once

// A refused settings file in the window's words, the same words the main window uses, and
// the file dialog's filter for settings files.

#include <QString>

#include "settings/SettingsFile.h"

namespace station {

QString settingsFaultText(const settings::Fault& fault, const QString& path);
QString settingsFilter();

}  // namespace station
