#pragma once

// The `ports` listing: this machine's serial devices with the COM numbers the window gives
// them, their USB ids and description, and whether this user may open them.

#include <optional>
#include <string>
#include <vector>

#include "serial/PortDiagnosis.h"

namespace cli {

struct ListedPort {
  std::string path;
  int com = 0;  // 1..12, 0 beyond the twelfth
  std::optional<int> vendorId;
  std::optional<int> productId;
  std::string description;
  std::string manufacturer;
  std::string serialNumber;
  PortDiagnosis access;
};

std::vector<ListedPort> listPorts();
std::string deviceText(const ListedPort& device);
std::string deviceJson(const ListedPort& device);

}  // namespace cli
