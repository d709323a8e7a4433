#pragma once

// Line settings and the probe table of the window, for the sessions of dravlin-cli.
//   probeForLine()     the probe table's entry for a speed and parity, nullopt for none
//   probeOrderFrom()   the 18 settings in the window's order, starting from the given ones
//   applyProbeLine()   sets a port's speed and parity (8 data bits, 1 stop bit): the
//                      sio_ioctl result, kSioBadParam for a line outside the table
//   lineText()         "19200O"

#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "protocol/ProbeTable.h"

namespace cli {

std::optional<protocol::Probe> probeForLine(const LineSpec& line);
std::vector<LineSpec> probeOrderFrom(const LineSpec& first);
int applyProbeLine(int sioPort, const LineSpec& line);
std::string lineText(const LineSpec& line);

}  // namespace cli
