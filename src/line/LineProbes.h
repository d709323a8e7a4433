#pragma once

// Line settings and the probe table of the window, for the sessions and the station.
//   probeForLine()     the probe table's entry for a speed and parity, nullopt for none
//   probeOrderFrom()   the 18 settings in the window's order, starting from the given ones;
//                      a line the window does not scan comes first, before the 18
//   applyProbeLine()   sets a port's speed and parity (8 data bits, 1 stop bit): the
//                      sio_ioctl result (kSioLineRefused when the system refuses the
//                      setting), kSioBadParam for a speed or parity outside the tables

#include <optional>
#include <vector>

#include "line/ModemValues.h"
#include "protocol/ProbeTable.h"

namespace production {

std::optional<protocol::Probe> probeForLine(const LineSpec& line);
std::vector<LineSpec> probeOrderFrom(const LineSpec& first);
int applyProbeLine(int sioPort, const LineSpec& line);

}  // namespace production
