#pragma once

// The simulated modem attached in-process behind the serial layer, on a caller's clock:
// bytes take their real time on the wire at the line's speed, the modem hears only what is
// sent at its own speed and parity, and answers after a configurable delay.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "serial/PComm.h"

namespace sim {
class ModemEngine;
}
