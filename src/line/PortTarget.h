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
};

}  // namespace production
