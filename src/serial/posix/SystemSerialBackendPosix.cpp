/*
 * Creates the Qt Serial Port backend from devices and, if ports is given, connects it through
 * resolveThrough().
 */
#include "serial/QtSerialBackend.h"
#include "serial/SystemSerialBackend.h"

std::unique_ptr<SerialBackend> makeSystemSerialBackend(const QMap<int, QString>& devices,
                                                       SerialPorts* ports) {
  auto backend = std::make_unique<QtSerialBackend>(devices);
  if (ports) backend->resolveThrough(*ports);
  return backend;
}
