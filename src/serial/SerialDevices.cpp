/*
 * Builds the device list by joining Qt's port listing with the by-id links, using the canonical
 * device path as the key. The links are read anew for each listing, so a replugged adapter is
 * found under its current path.
 */
#include "serial/SerialDevices.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

const char* const kByIdFolder = "/dev/serial/by-id";

}  // namespace

QString portNameOf(const QString& path) {
  // lastIndexOf gives -1 when a separator is missing, so a bare "COM3" has cut -1 and comes back
  // whole.
  const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

QString serialDeviceIdentity(const SerialDevice& device, const QString& byIdLink) {
  if (!byIdLink.isEmpty()) return byIdLink;
  if (!device.isUsb() || device.serialNumber.isEmpty()) return {};
  // Ids are padded to four hex digits: vendor 0x403, product 0x6001 and serial A1 give "usb
  // 0403:6001 A1".
  return QStringLiteral("usb %1:%2 %3")
      .arg(*device.vendorId, 4, 16, QLatin1Char('0'))
      .arg(*device.productId, 4, 16, QLatin1Char('0'))
      .arg(device.serialNumber);
}

QMap<QString, QString> serialByIdLinks(const QString& folder) {
  QMap<QString, QString> links;
  QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QFileInfo link(it.next());
    const QString target = link.canonicalFilePath();
    // A dangling link has an empty canonical path and is skipped.
    if (link.isSymLink() && !target.isEmpty()) links.insert(target, link.absoluteFilePath());
  }
  return links;
}

QList<SerialDevice> SystemSerialDevices::devices() {
  const QMap<QString, QString> links = serialByIdLinks(QString::fromLatin1(kByIdFolder));
  QList<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialDevice device;
    device.path = info.systemLocation();
    device.description = info.description();
    if (info.hasVendorIdentifier()) device.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) device.productId = info.productIdentifier();
    device.manufacturer = info.manufacturer();
    device.serialNumber = info.serialNumber();
    // Comes after the ids and serial number are filled in, because the identity falls back on them
    // when no link is found.
    device.identity =
        serialDeviceIdentity(device, links.value(QFileInfo(device.path).canonicalFilePath()));
    devices.append(device);
  }
  return devices;
}

PortFacts SystemSerialDevices::facts(const QString& path) {
  return inspectPort(path);
}

QString adapterSerialAt(SerialDeviceSource& source, const QString& path) {
  const QString device = QFileInfo(path).canonicalFilePath();
  for (const SerialDevice& listed : source.devices()) {
    // The canonical path is empty when nothing exists at path; the check keeps that from matching
    // a listed device.
    if (listed.path == path || (!device.isEmpty() && listed.path == device))
      return listed.serialNumber;
  }
  return {};
}
