#include <windows.h>

#include <QCoreApplication>

#include "serial/SerialDevices.h"
#include "serial/WindowsComPorts.h"

// Windows keeps no lock files and no device groups: what it tells about a COM port is how
// an open of it ends, so the port is opened for a moment and let go at once.
PortFacts inspectPort(const QString& path, const QStringList& lockFolders) {
  Q_UNUSED(lockFolders);
  PortFacts facts;
  if (!path.isEmpty()) {
    const std::wstring device = windowsDevicePath(path).toStdWString();
    HANDLE handle = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    const DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    facts = portFactsForOpenError(error);
  }
  facts.ownPid = QCoreApplication::applicationPid();
  return facts;
}

bool SystemSerialDevices::exists(const QString& path) {
  return !path.isEmpty() && inspectPort(path).exists;
}
