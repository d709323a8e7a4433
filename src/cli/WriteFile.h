#pragma once

// The settings file of `write --from FILE`, read by the shared settings-file reader and
// worded for the command line: a refused file names the key and value, or what else is wrong.
//   parseWriteFile()      a file's text to the fields it sets
//   readWriteFile()       the same from a path; files over 64 KiB are refused unread
//   settingsFaultText()   the English text of a refused file
//   settingsOf()          a modem's read values as the settings a file holds

#include <string>

#include "cli/CliOptions.h"
#include "settings/SettingsFile.h"

namespace cli {

bool parseWriteFile(const std::string& text, WriteFields* fields, std::string* error);
bool readWriteFile(const std::string& path, WriteFields* fields, std::string* error);
std::string settingsFaultText(const settings::Fault& fault);
settings::Settings settingsOf(const production::ReadValues& values);

}  // namespace cli
