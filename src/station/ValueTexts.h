#pragma once

// The station's words for the settings, in the window's language. Pure: no widgets.
//   settingsLine()   the settings of a file on one line, "信道 5 [487.71MHz]，低(+1dBm)，20K，
//                    19200 奇校验"; a setting the file leaves out reads "信道 不改" and so on
//   settingText()    one setting of a write with its value: "功率 低(+1dBm)"
//   changesText()    what a write changed: "信道 1 → 5，功率 高(+20dBm) → 低(+1dBm)"
//   writeFieldsOf()  the settings of a file as the line writes them

#include <QString>

#include "line/ModemValues.h"
#include "line/SettingStates.h"
#include "settings/SettingsFile.h"

namespace station {

QString settingsLine(const production::WriteFields& fields);
QString settingText(production::Field field, const production::WriteFields& fields);
// The setting's name alone: "功率".
QString fieldText(production::Field field);
QString changesText(const production::ReadValues& before, const production::ReadValues& after);
production::WriteFields writeFieldsOf(const settings::Settings& file);

}  // namespace station
