#pragma once

// The English texts of a session's outcome and progress, each rendered here alone from the
// values of SessionOutcome.h; the command line prints them and the provision log records
// them, and nothing decides on them.
//   reasonText()       why the session ended, in one sentence, without the settings' states
//   sessionMessage()   the result's message: the reason with the settings' states where a
//                      write ended early, or the note on success ("written: channel 5")
//   settingsSummary()  "acknowledged: channel 12; sent, not acknowledged: power low; not
//                      sent: none", the three states always named (a refused setting was
//                      sent and not acknowledged)
//   progressText()     "probing 19200E (3/18)", "reading power", "writing serial" ...
//   exit statuses      each reason's status stands in exitStatusFor() (SessionOutcome.cpp)

#include <string>
#include <vector>

#include "line/SessionOptions.h"
#include "line/SessionOutcome.h"

namespace production {

std::string reasonText(const SessionOptions& options, const PortResult& result);
std::string sessionMessage(const SessionOptions& options, const PortResult& result);
std::string settingsSummary(const SettingStates& settings);
std::string progressText(const Progress& progress);
// "channel 5, power low", "none" for no setting.
std::string labelsOf(const SettingStates& settings, SettingState state);
// Items joined by ", "; "none" for no item.
std::string joinedOrNone(const std::vector<std::string>& items);
// The value a modem answered for a field as people write it ("low", "19200O"), "?" for none.
std::string readValueText(const ReadValues& values, Field field);

}  // namespace production
