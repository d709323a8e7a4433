#pragma once

// The time of a unit's record, as the log and every front end write it:
// "2024-05-06T08:00:00.123+02:00", the offset from UTC written out, also "+00:00" for UTC.

#include <string>

namespace production {

std::string recordTimeNow();

}  // namespace production
