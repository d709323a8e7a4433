#pragma once

// The machine's serial devices, behind one seam so tests can plug and unplug them.
//   SerialDevice         one device as the system lists it.
//   SerialDeviceSource   lists the devices present now and inspects one device for the
//                        reason an open failed (PortDiagnosis.h).
//   SystemSerialDevices  the production source: Qt Serial Port's listing, each device's
//                        stable identity from its /dev/serial/by-id link (else its USB ids
//                        and serial number), and the device's file, group and lock file
//                        (on Windows, how an open of it ends).
//   serialDeviceIdentity() the identity of a listed device: its by-id link, else its USB
//                        ids with its serial number, else none (the path then stands for it).
//   serialByIdLinks()    target device path -> by-id link, for every link in a folder.
//   portNameOf()         the last part of a device path ("/dev/ttyUSB0" -> "ttyUSB0",
//                        "\\.\COM3" -> "COM3").
//   adapterSerialAt()    the USB serial number of the adapter behind a device path or a link
//                        to it, as a source lists it now; empty when it has none.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "serial/PortDiagnosis.h"

struct SerialDevice {
  QString path;         // what opening the port uses: /dev/ttyUSB0, \\.\COM3
  QString identity;     // stays with the adapter across replugs; empty when the system has none
  QString description;  // the adapter's product text, e.g. "FT232R USB UART"
  std::optional<quint16> vendorId;
  std::optional<quint16> productId;
  // As the adapter reports them; empty when it does not. Initialised here so a brace list of
  // the first five fields stays complete.
  QString manufacturer{};
  QString serialNumber{};

  // A device known only by its path (named on the command line, or listed without details).
  static SerialDevice atPath(const QString& path) {
    SerialDevice device;
    device.path = path;
    return device;
  }

  bool isUsb() const { return vendorId.has_value() && productId.has_value(); }
  bool operator==(const SerialDevice& o) const {
    return path == o.path && identity == o.identity && description == o.description &&
           vendorId == o.vendorId && productId == o.productId && manufacturer == o.manufacturer &&
           serialNumber == o.serialNumber;
  }
  bool operator!=(const SerialDevice& o) const { return !(*this == o); }
};

class SerialDeviceSource {
 public:
  virtual ~SerialDeviceSource() = default;
  // The devices present now, in any order.
  virtual QList<SerialDevice> devices() = 0;
  // What the system tells about the device at path, for diagnosePort().
  virtual PortFacts facts(const QString& path) = 0;
  // Whether a device is at path: facts() tells, a source may know it more cheaply.
  virtual bool exists(const QString& path) { return facts(path).exists; }
};

class SystemSerialDevices : public SerialDeviceSource {
 public:
  QList<SerialDevice> devices() override;
  PortFacts facts(const QString& path) override;
  bool exists(const QString& path) override;
};

// byIdLink is the device's /dev/serial/by-id link, empty when it has none. Only the ids and
// serial number of device are looked at; empty when the device has nothing stable to offer.
QString serialDeviceIdentity(const SerialDevice& device, const QString& byIdLink);
QMap<QString, QString> serialByIdLinks(const QString& folder);
QString portNameOf(const QString& path);
QString adapterSerialAt(SerialDeviceSource& source, const QString& path);

// The facts about the device at path. On POSIX systems, lock files are looked for as
// LCK..NAME in lockFolders (by default those Qt Serial Port and the usual UUCP-style programs
// use); on Windows the facts are what an open of the device answers (WindowsComPorts.h).
PortFacts inspectPort(const QString& path, const QStringList& lockFolders = {});
