#pragma once

// The command line's words for why a port cannot be opened, with the fix a user can apply.

#include <string>

#include "serial/PortDiagnosis.h"

namespace cli {

// One sentence naming the device, the reason and the fix.
std::string portProblemText(const PortDiagnosis& diagnosis);

// The `ports` listing's short word: "ok" when nothing stands against opening the device,
// else "missing", "not-serial", "no-permission", "in-use" or "unknown".
const char* portAccessWord(const PortDiagnosis& diagnosis);

}  // namespace cli
