/*
 * Lists the machine's serial devices and renders each one as a tab-separated line or a JSON
 * object. listPorts() takes one snapshot of the devices, gets their COM numbers and order from the
 * path list, and attaches a diagnosis to each. deviceText() and deviceJson() then work from the
 * finished ListedPort alone.
 */
#include "cli/PortListing.h"

#include <algorithm>
#include <cstdio>

#include "cli/JsonLine.h"
#include "cli/PortProblemText.h"
#include "serial/ComPortMap.h"
#include "serial/SerialDevices.h"

namespace cli {

namespace {

// Pads to four lowercase hex digits, the usual spelling of USB ids: 1027 gives 0403.
std::string hexId(int id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", id);
  return text;
}

// Accessible and not locked: nothing the system tells stands against opening it.
bool isUsable(const ListedPort& device) {
  return device.access.problem == PortProblem::Refused;
}

}  // namespace

std::vector<ListedPort> listPorts() {
  SystemSerialDevices system;
  const QList<SerialDevice> found = system.devices();
  QStringList paths;
  for (const SerialDevice& device : found) paths << device.path;
  const QMap<int, QString> coms = comPortMapFor(paths);
  std::vector<ListedPort> listed;
  for (const QString& path : orderSerialDevices(paths)) {
    // The iterator is dereferenced below without a test, so orderSerialDevices() must return only
    // paths that came from found.
    const auto device = std::find_if(found.cbegin(), found.cend(),
                                     [&path](const SerialDevice& d) { return d.path == path; });
    ListedPort port;
    port.path = path.toStdString();
    // Searches the map backwards, from path to number; a path without a number gets 0, which both
    // renderings show as absent.
    port.com = coms.key(path, 0);
    port.vendorId = device->vendorId;
    port.productId = device->productId;
    port.description = device->description.toStdString();
    port.manufacturer = device->manufacturer.toStdString();
    port.serialNumber = device->serialNumber.toStdString();
    port.access = diagnosePort(path, system.facts(path));
    listed.push_back(port);
  }
  return listed;
}

std::string deviceText(const ListedPort& device) {
  std::string line = (device.com ? "COM" + std::to_string(device.com) : "-") + "\t" + device.path;
  // The pair shows only when both ids are known. The test is for presence, so an id of 0 would
  // still print as 0000.
  line += "\t" + (device.vendorId && device.productId
                      ? hexId(*device.vendorId) + ":" + hexId(*device.productId)
                      : std::string("-"));
  std::string about = device.description;
  if (!device.manufacturer.empty()) about += (about.empty() ? "" : ", ") + device.manufacturer;
  line += "\t" + (about.empty() ? std::string("-") : about);
  line += "\t" + (isUsable(device) ? std::string("ok") : portProblemText(device.access));
  return line;
}

std::string deviceJson(const ListedPort& device) {
  // Each id stands alone here, unlike in the text line: an unknown one becomes null and the other
  // keeps its value.
  const auto id = [](const std::optional<int>& value) {
    return value ? QJsonValue(QString::fromStdString(hexId(*value))) : QJsonValue();
  };
  return jsonLine({
      {"com", device.com ? QJsonValue(device.com) : QJsonValue()},
      {"port", QString::fromStdString(device.path)},
      {"vendor_id", id(device.vendorId)},
      {"product_id", id(device.productId)},
      {"description", textOrNull(device.description)},
      {"manufacturer", textOrNull(device.manufacturer)},
      {"serial_number", textOrNull(device.serialNumber)},
      {"access", portAccessWord(device.access)},
      {"detail", isUsable(device) ? QJsonValue() : textOrNull(portProblemText(device.access))},
  });
}

}  // namespace cli
