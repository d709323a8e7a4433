#pragma once

// The production line's records of units as the station's results. Pure: no widgets.
//   unitResultOf()  a unit's record to its result: the outcome and the reason from the
//                   record's status, never from its message

#include "cli/ProvisionReport.h"
#include "station/TileModel.h"

namespace station {

UnitResult unitResultOf(const cli::UnitRecord& record, const cli::WriteFields& wanted);

}  // namespace station
