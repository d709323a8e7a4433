#include "cli/PortListing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "cli/PortProblemText.h"
#include "serial/ComPortMap.h"
#include "serial/SerialDevices.h"

namespace cli {

namespace {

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
    const auto device = std::find_if(found.cbegin(), found.cend(),
                                     [&path](const SerialDevice& d) { return d.path == path; });
    ListedPort port;
    port.path = path.toStdString();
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
  QJsonObject object;
  object.insert("com", device.com ? QJsonValue(device.com) : QJsonValue());
  object.insert("port", QString::fromStdString(device.path));
  object.insert("vendor_id", device.vendorId
                                 ? QJsonValue(QString::fromStdString(hexId(*device.vendorId)))
                                 : QJsonValue());
  object.insert("product_id", device.productId
                                  ? QJsonValue(QString::fromStdString(hexId(*device.productId)))
                                  : QJsonValue());
  object.insert("description", QString::fromStdString(device.description));
  object.insert("manufacturer", QString::fromStdString(device.manufacturer));
  object.insert("serial_number", QString::fromStdString(device.serialNumber));
  object.insert("access", portAccessWord(device.access));
  object.insert("detail", isUsable(device)
                              ? QJsonValue()
                              : QJsonValue(QString::fromStdString(portProblemText(device.access))));
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace cli
