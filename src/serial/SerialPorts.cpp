/*
 * Builds the device list from the source and the fixed paths, then hands it to assignment_, which
 * answers the lookups.
 */
#include "serial/SerialPorts.h"

#include <algorithm>

SerialPorts::SerialPorts(SerialDeviceSource& source, const QMap<int, QString>& fixedPaths)
    : source_(source), fixedPaths_(fixedPaths), assignment_(fixedPaths) {
  // The empty list brings in the existing fixed paths without the slow listing.
  update({});
}

void SerialPorts::refresh() {
  listed_ = true;
  update(source_.devices());
}

QString SerialPorts::pathFor(int com) {
  if (!listed_ && !isFixed(com)) refresh();
  return assignment_.pathFor(com);
}

void SerialPorts::update(QList<SerialDevice> devices) {
  for (const QString& path : fixedPaths_) {
    // A fixed path may equal a device's identity instead; comparing both avoids entering that
    // device twice.
    const bool listed = std::any_of(devices.cbegin(), devices.cend(), [&](const SerialDevice& d) {
      return d.path == path || d.identity == path;
    });
    if (!listed && source_.exists(path)) devices.append(SerialDevice::atPath(path));
  }
  assignment_.update(devices);
}

PortDiagnosis SerialPorts::diagnose(int com) {
  const QString path = pathFor(com);
  return diagnosePort(path, path.isEmpty() ? PortFacts{} : source_.facts(path));
}
