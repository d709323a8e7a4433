#pragma once

// The settings file of `write --from FILE`: one JSON object as `read --json` prints it.
// "port", "frequency", "status" and "error" are ignored, null values skipped; channel,
// power, air_rate, serial_speed and parity are checked like the command-line options, and
// serial_speed and parity come both or neither. Any other key, a value of the wrong type or
// out of range, or a text that is not one object is refused with the key and value named.

#include <string>

#include "cli/CliOptions.h"

namespace cli {

bool parseWriteFile(const std::string& text, WriteFields* fields, std::string* error);

}  // namespace cli
