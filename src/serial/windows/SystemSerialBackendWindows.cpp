/*
 * Creates the Win32 backend; with ports given, resolveThrough() makes pathFor() replace the lookup
 * in devices.
 */
#include "serial/SystemSerialBackend.h"
#include "serial/windows/WindowsSerialBackend.h"

std::unique_ptr<SerialBackend> makeSystemSerialBackend(const QMap<int, QString>& devices,
                                                       SerialPorts* ports) {
  auto backend = std::make_unique<WindowsSerialBackend>(devices);
  if (ports) backend->resolveThrough(*ports);
  return backend;
}
