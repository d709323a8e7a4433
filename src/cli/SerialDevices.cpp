/*
 * Lists the serial ports Qt reports, adds a COM number and an access diagnosis to each, and
 * renders a device as a tab-separated line or a JSON object. listSerialDevices() gathers
 * everything first, so the two renderers only format the finished record. Unknown values stay
 * distinguishable: a dash in the text, null or an empty string in the JSON.
 */
#include "cli/SerialDevices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>
#include <cstdio>

#include "serial/ComPortMap.h"

namespace cli {

namespace {

// Pads to four lower-case digits, as USB ids are usually written: 1027 becomes "0403".
std::string hexId(int id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", id);
  return text;
}

const char* accessWord(PortProblem problem) {
  // Without a default label, compilers that check enum switches can warn when a new PortProblem
  // has no word here.
  switch (problem) {
    case PortProblem::None:
      return "ok";
    case PortProblem::Missing:
      return "missing";
    case PortProblem::NoPermission:
      return "no-permission";
    case PortProblem::InUse:
      return "in-use";
  }
  return "?";
}

}  // namespace

std::vector<SerialDevice> listSerialDevices() {
  QStringList paths;
  const auto infos = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& info : infos) paths << info.systemLocation();
  const QMap<int, QString> coms = comPortMapFor(paths);
  std::vector<SerialDevice> devices;
  for (const QString& path : orderSerialDevices(paths)) {
    SerialDevice device;
    device.path = path.toStdString();
    // Looks the map up backwards, from path to number. A path without a COM number gives 0, which
    // both renderers treat as none.
    device.com = coms.key(path, 0);
    // The loop above follows the order of orderSerialDevices(), not that of infos, so the details
    // are matched by path. An id the system does not report stays unset instead of becoming 0.
    for (const QSerialPortInfo& info : infos) {
      if (info.systemLocation() != path) continue;
      if (info.hasVendorIdentifier()) device.vendorId = info.vendorIdentifier();
      if (info.hasProductIdentifier()) device.productId = info.productIdentifier();
      device.description = info.description().toStdString();
      device.manufacturer = info.manufacturer().toStdString();
      device.serialNumber = info.serialNumber().toStdString();
    }
    device.access = diagnosePort(device.path, gatherPortFacts(device.path));
    devices.push_back(device);
  }
  return devices;
}

// Five columns: COM number, path, ids, description and access. Empty ones hold a dash so the
// column count stays fixed. The ids appear only as a pair, so a device with just one of them shows
// a dash, while deviceJson() gives each on its own.
std::string deviceText(const SerialDevice& device) {
  std::string line = (device.com ? "COM" + std::to_string(device.com) : "-") + "\t" + device.path;
  line += "\t" + (device.vendorId && device.productId
                      ? hexId(*device.vendorId) + ":" + hexId(*device.productId)
                      : std::string("-"));
  std::string about = device.description;
  // The comma is added only after a description: "USB Serial" and "Maker" give "USB Serial,
  // Maker", and a manufacturer alone stands by itself.
  if (!device.manufacturer.empty()) about += (about.empty() ? "" : ", ") + device.manufacturer;
  line += "\t" + (about.empty() ? std::string("-") : about);
  line += "\t" +
          (device.access.problem == PortProblem::None ? std::string("ok") : device.access.message);
  return line;
}

std::string deviceJson(const SerialDevice& device) {
  QJsonObject object;
  // A default QJsonValue is null, so each key is present even when its value is unknown.
  // QJsonObject sorts its keys, so the order of these inserts does not affect the output.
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
  object.insert("access", accessWord(device.access.problem));
  object.insert("detail", device.access.problem == PortProblem::None
                              ? QJsonValue()
                              : QJsonValue(QString::fromStdString(device.access.message)));
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace cli
