#pragma once

// A port as the user named it, with its sio number: 0 when the name stands for no device,
// with the reason (nothing is sent there; a write's settings are all not sent).

#include <functional>
#include <string>

namespace production {

struct PortTarget {
  std::string name;
  int sioPort = 0;
  std::string unresolved;  // why the name stands for no device
  std::function<std::string()> openFailureReason;
  // The USB serial number of the device's adapter now; empty when it has none (or is no USB).
  std::function<std::string()> adapterSerial;
};

}  // namespace production
