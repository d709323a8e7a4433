#pragma once

#include <optional>

#include "line/ModemValues.h"

namespace production {

// What the production line is asked to do on every port.
struct LineOptions {
  WriteFields wanted;            // the settings every unit is to hold
  std::optional<LineSpec> line;  // the settings a new unit most likely holds
  int timeoutMs = 100;           // margin added to the bytes' time on the wire
  bool verify = true;            // read each written unit back
  int count = 0;                 // units to take in all; 0 until stopped
};

}  // namespace production
